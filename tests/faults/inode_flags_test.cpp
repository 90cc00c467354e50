// Output directories and lists marked append-only or immutable (chattr +a, +i), which no
// permission overrides: the run sees them before it chooses how to put the list in place,
// writes an append-only directory's list in place, refuses a list it could not replace,
// and never leaves a temporary file there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "faults/tree_listing.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

// Sets or clears inode flags on a file or directory; false where that cannot be done
// (the privilege, or a file system without them).
bool SetFlags(const fs::path& path, int flags, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int current = 0;
  bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &current) == 0;
  current = on ? current | flags : current & ~flags;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &current) == 0;
  if (fd >= 0) close(fd);
  return done;
}

// Flags that are cleared again when the test ends, so that its directory can go.
class ScopedFlags {
 public:
  ScopedFlags(const fs::path& path, int flags) : path_(path), flags_(flags) {
    set_ = SetFlags(path, flags, true);
  }
  ~ScopedFlags() {
    if (set_) SetFlags(path_, flags_, false);
  }
  ScopedFlags(const ScopedFlags&) = delete;
  ScopedFlags& operator=(const ScopedFlags&) = delete;
  bool Set() const { return set_; }

 private:
  fs::path path_;
  int flags_;
  bool set_ = false;
};

// Whether the run can make a file without a name and link it into the directory.
enum class Nameless { kMade, kRefused, kNoProc };

struct FlagCase {
  const char* name;
  bool on_directory;  // else on TODAY.BIR
  int flags;
  bool list_exists;
  int status;
  const char* said;  // on standard error, or in the check's report
  Nameless nameless = Nameless::kMade;
};

// /proc hidden under an empty file system, in a mount namespace of the test's own, for as
// long as this lives; Hidden() is false where that cannot be done here.
class HiddenProc {
 public:
  HiddenProc() {
    hidden_ = unshare(CLONE_NEWNS) == 0 &&
              mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
              mount("tmpfs", "/proc", "tmpfs", 0, "size=4k") == 0;
  }
  ~HiddenProc() {
    if (hidden_) umount2("/proc", MNT_DETACH);
  }
  HiddenProc(const HiddenProc&) = delete;
  HiddenProc& operator=(const HiddenProc&) = delete;
  bool Hidden() const { return hidden_; }

 private:
  bool hidden_ = false;
};
void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.name; }

class Flagged : public ::testing::TestWithParam<FlagCase> {
 protected:
  Flagged() : board_(20) {
    if (!GetParam().list_exists) fs::remove(List());
  }
  fs::path List() const { return board_.out() / "TODAY.BIR"; }
  ChildEnd Run(bool check) {
    ChildOptions options = board_.Options();
    if (check) options.arguments.insert(options.arguments.begin(), "--check");
    options.refused_calls.nameless_files = GetParam().nameless == Nameless::kRefused;
    return RunToEnd(NATALGEN_BINARY, options);
  }

  FaultBoard board_;
};

TEST_P(Flagged, IsSeenBeforeThePlacementAndLeavesNothingBehind) {
  const FlagCase& c = GetParam();
  struct stat before {};
  if (c.list_exists) {
    ASSERT_EQ(stat(List().c_str(), &before), 0);
  }
  ScopedFlags flags(c.on_directory ? board_.out() : List(), c.flags);
  if (!flags.Set()) GTEST_SKIP() << "cannot set inode flags here (root on ext4, say, can)";
  std::optional<HiddenProc> hidden;
#ifdef __SANITIZE_ADDRESS__
  // AddressSanitizer finds the main thread's stack through /proc and reports errors that are
  // none where it is hidden.
  if (c.nameless == Nameless::kNoProc) GTEST_SKIP() << "AddressSanitizer needs /proc";
#endif
  if (c.nameless == Nameless::kNoProc && !hidden.emplace().Hidden())
    GTEST_SKIP() << "cannot hide /proc here";
  const std::string tree_before = TreeListing(board_.root(), {"NATALGEN.ERR"});

  const ChildEnd checked = Run(/*check=*/true);
  if (checked.code == kNoFilterStatus) GTEST_SKIP() << "no seccomp filter here";
  EXPECT_EQ(checked.code, c.status) << checked.standard_error;
  EXPECT_NE(checked.standard_output.find(c.said), std::string::npos) << checked.standard_output;

  const ChildEnd end = Run(/*check=*/false);
  EXPECT_EQ(end.code, c.status) << end.standard_error;
  EXPECT_TRUE(board_.Leftovers().empty()) << board_.Leftovers().front();
  const std::string list = ReadBytes(List());
  if (c.status != 0) {
    EXPECT_NE(end.standard_error.find(c.said), std::string::npos) << end.standard_error;
    EXPECT_EQ(fs::exists(List()), c.list_exists);
    if (c.list_exists) {
      EXPECT_EQ(list, kEarlierList);
    }
    EXPECT_EQ(TreeListing(board_.root(), {"NATALGEN.ERR"}), tree_before);
    return;
  }
  EXPECT_EQ(list.rfind("B01081930 Synthetic User 1, from ", 0), 0u) << list;
  struct stat after {};
  ASSERT_EQ(stat(List().c_str(), &after), 0);
  if (c.list_exists) {
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, Flagged,
    ::testing::Values(FlagCase{"AppendOnlyDirectory", true, FS_APPEND_FL, true, 0,
                               "write it over in place (its directory is append-only)"},
                      FlagCase{"AppendOnlyDirectoryWithoutAList", true, FS_APPEND_FL, false, 0,
                               "a real run would create it"},
                      FlagCase{"AppendOnlyDirectoryWithoutNamelessFiles", true, FS_APPEND_FL, false,
                               73,
                               "TODAY.BIR: its directory is append-only (chattr +a), and no file "
                               "without a name can be made there",
                               Nameless::kRefused},
                      FlagCase{"AppendOnlyDirectoryWithoutProc", true, FS_APPEND_FL, false, 73,
                               "TODAY.BIR: its directory is append-only (chattr +a), and no file "
                               "without a name can be made there",
                               Nameless::kNoProc},
                      FlagCase{"ImmutableDirectoryWithoutAList", true, FS_IMMUTABLE_FL, false, 73,
                               ": its directory is immutable (chattr +i)"},
                      FlagCase{"AppendOnlyList", false, FS_APPEND_FL, true, 73,
                               "TODAY.BIR: it is append-only (chattr +a)"},
                      FlagCase{"ImmutableList", false, FS_IMMUTABLE_FL, true, 73,
                               "TODAY.BIR: it is immutable (chattr +i)"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace natalgen::testing
