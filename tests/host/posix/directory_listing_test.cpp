// A run lists each directory once, however recently or often others change it, and lists
// again one that it has changed itself.
#include "host/posix/directory_listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dos/replacement_file.h"
#include "dos/text_file.h"
#include "host/posix/descriptor_io.h"
#include "host/posix/temp_tree_test_base.h"

namespace natalgen::host {
namespace {

std::vector<std::string> Names(const dos::HostListing& listing) {
  std::vector<std::string> names;
  for (const dos::HostEntry& entry : *listing) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

class DirectoryListingTest : public testing::TempTreeTest {
 protected:
  Descriptor OpenRoot() const {
    return Descriptor(open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
};

TEST_F(DirectoryListingTest, ADirectoryJustChangedIsListedOnceForEveryPathAndDescriptor) {
  Make("BBS/ALLUSERS.DAT");
  const dos::HostListing first = DirectoryEntries(Under("BBS"));
  EXPECT_EQ(Names(first), std::vector<std::string>{"ALLUSERS.DAT"});
  EXPECT_EQ(DirectoryEntries(Under("BBS")), first) << "read again";
  EXPECT_EQ(DirectoryEntries(Under("BBS/.")), first) << "another path to it read again";
  Descriptor bbs(open(Under("BBS").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  EXPECT_EQ(DirectoryEntries(bbs.get()), first) << "its descriptor read it again";
}

// Many times over, so that most of the changes fall in the tick of the listing before them,
// where the directory's times cannot tell.
TEST_F(DirectoryListingTest, AnEntryThisRunMakesOrRemovesIsSeenAtOnce) {
  const Descriptor root = OpenRoot();
  std::vector<std::string> expected;
  for (int round = 0; round < 20; ++round) {
    EXPECT_EQ(Names(DirectoryEntries(root.get())), expected);
    const std::string log = "LOG" + std::to_string(round);
    dos::TextFile file;
    file.OpenForAppending(Under(log));
    file.Close();
    expected.insert(std::upper_bound(expected.begin(), expected.end(), log), log);
    EXPECT_EQ(Names(DirectoryEntries(root.get())), expected) << "a new log";

    EXPECT_EQ(Names(DirectoryEntries(root.get())), expected);
    dos::ReplacementFile list;
    list.Begin(Under("TODAY.BIR"));
    list.WriteLines("new\r\n");
    list.Commit();
    if (round == 0) expected.push_back("TODAY.BIR");  // after every LOG
    EXPECT_EQ(Names(DirectoryEntries(root.get())), expected) << "a list replaced";
  }
}

// As an emulator keeps its drive's listings: what another program changes meanwhile is
// seen by the next run, however long ago the listing was read.
TEST_F(DirectoryListingTest, AChangeOfAnotherProgramIsSeenByTheNextRun) {
  const dos::HostListing before = DirectoryEntries(root_.string());
  EXPECT_TRUE(before->empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // past the grain of its times
  Make("MAKEWILD.DAT");
  EXPECT_EQ(DirectoryEntries(root_.string()), before);
  dos::ForgetHostListings();
  EXPECT_EQ(Names(DirectoryEntries(root_.string())), std::vector<std::string>{"MAKEWILD.DAT"});
}

}  // namespace
}  // namespace natalgen::host
