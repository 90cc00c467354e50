/*
 * Checks where FindMakewild looks for MAKEWILD.DAT and what it takes from it, using hand-made
 * records under a temporary directory mapped as drive C:. The tests arrange files and the current
 * directory, run the search on a ProgramState and compare the DOS paths it left there. Relative
 * file names work because the current directory starts out as the drive's root.
 */
#include "run/installation_discovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scoped_drive_map.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace natalgen {
namespace {

namespace fs = std::filesystem;

// A MAKEWILD.DAT of one 256-byte record naming the given user-file directory.
std::string Makewild(const std::string& directory) {
  std::string record(256, '\0');
  record[163] = static_cast<char>(directory.size());
  record.replace(164, directory.size(), directory);
  return record;
}

// Drive C: is the temporary directory; there is no search path unless a test sets one.
class MakewildDiscovery : public ::testing::Test {
 protected:
  testing::ScopedTempDir root_;
  // Must stay below root_: members are initialized in declaration order, and this one reads
  // root_'s path.
  testing::ScopedDriveMap drives_{"C=" + root_.path().string()};
  testing::ScopedEnvironment path_{"PATH", nullptr};
  ProgramState s;
};

TEST_F(MakewildDiscovery, InTheRootOfTheDrive) {
  testing::WriteFile("MAKEWILD.DAT", Makewild("C:\\WC30\\"));
  FindMakewild(s);
  EXPECT_EQ(s.Install.MakewildPath, "C:\\MAKEWILD.DAT");
  EXPECT_EQ(s.Install.UserFilePath, "C:\\WC30\\ALLUSERS.DAT");
  EXPECT_EQ(s.FileHandle, 0);
}

TEST_F(MakewildDiscovery, InASubdirectory) {
  fs::create_directory("wildcat");
  fs::current_path("wildcat");
  testing::WriteFile("MAKEWILD.DAT", Makewild("C:\\WC30\\"));
  FindMakewild(s);
  EXPECT_EQ(s.Install.MakewildPath, "C:\\WILDCAT\\MAKEWILD.DAT");
  EXPECT_EQ(s.Install.UserFilePath, "C:\\WC30\\ALLUSERS.DAT");
}

TEST_F(MakewildDiscovery, TwoSpellingsInTheCurrentDirectoryStillMeanThisDirectory) {
  fs::create_directory("wildcat");
  fs::current_path("wildcat");
  testing::WriteFile("MAKEWILD.DAT", Makewild("C:\\WC30\\"));
  testing::WriteFile("makewild.dat", Makewild("C:\\OTHER\\"));
  FindMakewild(s);
  EXPECT_EQ(s.Install.MakewildPath, "C:\\WILDCAT\\MAKEWILD.DAT");
  // On a mapped drive the twin the host lists first is the one DOSBox opens by that name.
  const std::string first = fs::directory_iterator(".")->path().filename().string();
  // The two records name different directories, so the user file's path tells which twin was
  // opened.
  EXPECT_EQ(s.Install.UserFilePath,
            first == "MAKEWILD.DAT" ? "C:\\WC30\\ALLUSERS.DAT" : "C:\\OTHER\\ALLUSERS.DAT");
}

TEST_F(MakewildDiscovery, PathElementsWithAndWithoutClosingSeparatorAgree) {
  fs::create_directories("bbs");
  fs::create_directories("wc30");
  testing::WriteFile("wc30/MAKEWILD.DAT", Makewild("C:\\WC30\\"));
  // No MAKEWILD.DAT is in bbs, so only the search path can lead to one.
  fs::current_path("bbs");
  for (const std::string element : {"/wc30/", "/wc30"}) {
    testing::ScopedEnvironment path("PATH", (root_.path().string() + element).c_str());
    // A new state each round keeps the first spelling's result from passing for the second's.
    ProgramState fresh;
    FindMakewild(fresh);
    EXPECT_EQ(fresh.Install.MakewildPath, "C:\\WC30\\MAKEWILD.DAT") << element;
    EXPECT_EQ(fresh.FileHandle, 0);
  }
}

TEST_F(MakewildDiscovery, NowhereSetsNothing) {
  FindMakewild(s);
  EXPECT_EQ(s.Install.UserFilePath, "");
  EXPECT_EQ(s.FileHandle, 0);
}

}  // namespace
}  // namespace natalgen
