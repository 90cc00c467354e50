// How ".." in a DOS name climbs on a mapped drive: never above the drive's root.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dos/dos_names.h"
#include "host/posix/temp_tree_test_base.h"
#include "support/scoped_drive_map.h"

namespace natalgen::dos {
namespace {

using DriveRootClimbTest = testing::TempTreeTest;

// A relative name never leaves the mapped drive it starts on, however many ".." it holds.
TEST_F(DriveRootClimbTest, DotDotStopsAtTheRootOfTheDrive) {
  MakeDirectory("c/BBS");
  const std::string c = Under("c");
  testing::ScopedDriveMap drives("C=" + c);
  std::filesystem::current_path(c);
  EXPECT_EQ(HostPathOf("..\\TODAY.BIR"), c + "/TODAY.BIR");
  EXPECT_EQ(HostPathOf("C:..\\..\\TODAY.BIR"), c + "/TODAY.BIR");
  std::filesystem::current_path(c + "/BBS");
  EXPECT_EQ(HostPathOf("..\\TODAY.BIR"), c + "/TODAY.BIR");
  EXPECT_EQ(HostPathOf("..\\..\\..\\BBS\\TODAY.BIR"), c + "/BBS/TODAY.BIR");
}

}  // namespace
}  // namespace natalgen::dos
