/*
 * Checks how HostPathOf turns a DOS name into a host path: the drive or current directory gives
 * the starting point, then each component is matched against the real directory entries without
 * regard to case. Names that match nothing keep their spelling, so files yet to be made can be
 * named, and an empty result means that no drive fits.
 */
#include "dos/dos_names.h"

#include <gtest/gtest.h>

#include <string>

#include "host/posix/temp_tree_test_base.h"
#include "support/scoped_drive_map.h"

namespace natalgen::dos {
namespace {

using namespace std::string_literals;

using HostPathOfTest = testing::TempTreeTest;

TEST_F(HostPathOfTest, MatchesComponentsWithoutRegardToCase) {
  Make("Wildcat/Data/allusers.dat");
  Make("wildcat/data/ALLUSERS.DAT");
  Make("WILDCAT/x");
  Make("only/Today.Bir");
  struct {
    std::string dos_path, host_path;
  } cases[] = {
      {"WILDCAT\\X", "WILDCAT/x"},                                   // exact spelling wins
      {"wildcat\\DATA\\AllUsers.Dat", "wildcat/data/ALLUSERS.DAT"},  // exact first component
      {"Wildcat/data/ALLUSERS.DAT", "Wildcat/Data/allusers.dat"},
      {"wildCAT\\DATA\\ALLUSERS.DAT", "WILDCAT/DATA/ALLUSERS.DAT"},  // first in byte order
      {"ONLY\\TODAY.BIR", "only/Today.Bir"},
      {"ONLY\\NEW.BIR", "only/NEW.BIR"},  // unmatched last keeps its spelling
      {"MISSING\\Deeper\\X", "MISSING/Deeper/X"},
      {"only\\..\\.\\ONLY\\today.bir\0"s, "only/Today.Bir"},
  };
  // For "wildCAT" no spelling is exact, so WILDCAT wins as first in byte order. It holds no DATA,
  // and the search does not go back to try Wildcat or wildcat: the rest is kept as written.
  for (const auto& c : cases) {
    EXPECT_EQ(HostPathOf(c.dos_path), Under(c.host_path)) << c.dos_path;
  }
}

TEST_F(HostPathOfTest, DrivesRootsAndHostPaths) {
  Make("c/Bbs/today.bir");
  MakeDirectory("d");
  std::string c = Under("c"), d = Under("d");
  testing::ScopedDriveMap drives("C=" + c + ";D=" + d);
  EXPECT_EQ(HostPathOf("C:\\BBS\\TODAY.BIR"), c + "/Bbs/today.bir");
  EXPECT_EQ(HostPathOf("c:/bbs/"), c + "/Bbs");
  EXPECT_EQ(HostPathOf("D:\\..\\..\\NEW"), d + "/NEW");
  // Z: is not in the map above and stands for the host's root.
  EXPECT_EQ(HostPathOf("Z:\\"), "/");
  EXPECT_EQ(HostPathOf("Q:\\X"), "");
  EXPECT_EQ(HostPathOf(Under("C/BBS/TODAY.BIR")), c + "/Bbs/today.bir");

  std::filesystem::current_path(c + "/Bbs");
  EXPECT_EQ(HostPathOf("TODAY.BIR"), c + "/Bbs/today.bir");
  EXPECT_EQ(HostPathOf("\\BBS"), c + "/Bbs");  // root of the current drive
  EXPECT_EQ(HostPathOf("C:TODAY.BIR"), c + "/Bbs/today.bir");
  EXPECT_EQ(HostPathOf("D:NEW"), d + "/NEW");  // D: has its root as current directory
  EXPECT_EQ(HostPathOf("..\\Bbs\\today.bir"), c + "/Bbs/today.bir");
}

TEST_F(HostPathOfTest, RootOfTheCurrentDriveNeedsADriveHoldingTheCurrentDirectory) {
  MakeDirectory("d");
  // Z: is mapped away from the host's root, which would otherwise hold the current directory.
  testing::ScopedDriveMap drives("D=" + Under("d") + ";Z=" + Under("d"));
  EXPECT_EQ(HostPathOf("\\X"), "");
  EXPECT_EQ(HostPathOf("X"), Under("X"));
}

}  // namespace
}  // namespace natalgen::dos
