// A list written over in place on a file system that cannot reserve room (ext2, NFSv3,
// FUSE: fallocate fails with EOPNOTSUPP), readable to the run or only writable: the run
// still writes it, and a disk without room for it fails before the old list is touched.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "faults/child_run.h"
#include "faults/fault_board.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kInputOutputStatus = 74;

struct Access {
  const char* name;
  bool write_only;  // the list may be written by the run's user (nobody) but not read
};
void PrintTo(const Access& a, std::ostream* out) { *out << a.name; }

// Makes the list one that is written over in place: readable and writable to the run, or,
// when the run is nobody's, writable only, in a directory that nobody may not write. The
// old list is longer than a block, as a real one is, so that the C library's stand-in for
// a reservation has old blocks to look at. False when that needs a user switch that
// cannot be made here.
bool PrepareInPlace(const FaultBoard& board, bool write_only, ChildOptions& options) {
  const fs::path list = board.out() / "TODAY.BIR";
  std::string old_list;
  while (old_list.size() < 20000) old_list += kEarlierList;
  WriteBytes(list, old_list);
  fs::create_hard_link(list, board.out() / "ALSO.BIR");
  if (!write_only) return true;
  if (UnprivilegedUser() == static_cast<uid_t>(-1)) return false;
  chmod(list.c_str(), 0622);
  chmod(board.out().c_str(), 0755);
  options.unprivileged = true;
  return true;
}

class WithoutReservation : public ::testing::TestWithParam<Access> {};

TEST_P(WithoutReservation, TheListIsWrittenInPlace) {
  FaultBoard board(50);
  ChildOptions options = board.Options();
  options.refused_calls.fallocate = true;
  if (!PrepareInPlace(board, GetParam().write_only, options)) {
    GTEST_SKIP() << "a list that may only be written needs a run as another user (root can)";
  }
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  ASSERT_NE(end.code, kNoFilterStatus) << "cannot filter system calls here";
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_EQ(ReadBytes(board.out() / "ALSO.BIR").rfind("B01081930 Synthetic User 1, from ", 0), 0u);
  EXPECT_EQ(board.Leftovers(), std::vector<std::string>{"ALSO.BIR"});
}

// Where nothing can reserve the room, a list that may only be written is measured against
// the free room first.
TEST(WithoutReservation, AWriteOnlyListWithoutRoomFailsBeforeItIsTouched) {
  if (UnprivilegedUser() == static_cast<uid_t>(-1)) GTEST_SKIP() << "mounting needs root";
  FaultBoard board(3000);  // some 150 KB of lines
  const fs::path out = board.out();
  SmallFileSystem small(out, "0755");
  if (!small.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
  WriteBytes(out / "TODAY.BIR", kEarlierList);
  chmod((out / "TODAY.BIR").c_str(), 0622);
  ChildOptions options = board.Options();
  options.unprivileged = true;
  options.refused_calls.fallocate = true;
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  ASSERT_NE(end.code, kNoFilterStatus) << "cannot filter system calls here";
  EXPECT_EQ(end.code, kInputOutputStatus) << end.standard_error;
  EXPECT_NE(end.standard_error.find("natalgen: cannot write " + (out / "TODAY.BIR").string() +
                                    ": no room for the list ("),
            std::string::npos)
      << end.standard_error;
  EXPECT_EQ(ReadBytes(out / "TODAY.BIR"), kEarlierList);
  EXPECT_TRUE(board.Leftovers().empty());
}

// A real ext2 file system on a loop device, which has no fallocate of its own.
class Ext2FileSystem {
 public:
  Ext2FileSystem(const fs::path& image, const fs::path& at) : at_(at) {
    fs::create_directories(at);
    const std::string make = "truncate -s 16M '" + image.string() + "' && mkfs.ext2 -q -F '" +
                             image.string() + "' >/dev/null 2>&1 && mount -t ext2 -o loop '" +
                             image.string() + "' '" + at.string() + "' >/dev/null 2>&1";
    mounted_ = std::system(make.c_str()) == 0;
  }
  ~Ext2FileSystem() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  Ext2FileSystem(const Ext2FileSystem&) = delete;
  Ext2FileSystem& operator=(const Ext2FileSystem&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

class OnExt2 : public ::testing::TestWithParam<Access> {};

TEST_P(OnExt2, TheListIsWrittenInPlace) {
  if (UnprivilegedUser() == static_cast<uid_t>(-1)) GTEST_SKIP() << "mounting needs root";
  FaultBoard board(50);
  const fs::path out = board.out();
  fs::remove_all(out);
  Ext2FileSystem ext2(board.root() / "ext2.img", out);
  if (!ext2.Mounted()) {
    GTEST_SKIP() << "cannot make and mount an ext2 image here (e2fsprogs, a loop device)";
  }
  FaultBoard::Populate(board.root(), SyntheticUserFile(50));
  ChildOptions options = board.Options();
  ASSERT_TRUE(PrepareInPlace(board, GetParam().write_only, options));
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_EQ(ReadBytes(out / "ALSO.BIR").rfind("B01081930 Synthetic User 1, from ", 0), 0u);
  std::vector<std::string> left = board.Leftovers();
  std::erase(left, "lost+found");
  EXPECT_EQ(left, std::vector<std::string>{"ALSO.BIR"});
}

const auto kAccesses = ::testing::Values(Access{"Readable", false}, Access{"WriteOnly", true});
const auto kAccessName = [](const auto& case_info) { return std::string(case_info.param.name); };
INSTANTIATE_TEST_SUITE_P(Accesses, WithoutReservation, kAccesses, kAccessName);
INSTANTIATE_TEST_SUITE_P(Accesses, OnExt2, kAccesses, kAccessName);

}  // namespace
}  // namespace natalgen::testing
