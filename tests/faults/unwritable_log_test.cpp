// A board whose NATALGEN.ERR cannot take the traceback's entry: the run ends as it would
// have, with the traceback screen and status 65, and says on standard error why the entry
// was not logged. Nothing is written where the log should have been.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "faults/child_run.h"
#include "faults/fault_board.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kMakewildStatus = 65;
// Longer than all the run writes on standard output and error, which a file size limit
// binds too.
const std::string kEarlierLog = [] {
  std::string log;
  for (int entry = 0; entry < 100; ++entry) log += "\r\nan earlier entry\r\n";
  return log;
}();

enum class Kind {
  kDirectory,
  kUnwritableDirectory,
  kReadOnlyFile,
  kFullFifo,
  kFileSizeLimit,
  kLinkToRootsFile,  // planted by another user
  kLinkToNothing,    // planted by another user
  kLinkToDevice,
};

struct UnwritableLog {
  const char* name;
  Kind kind;
  const char* said;  // on standard error, with the log's host path
};
void PrintTo(const UnwritableLog& c, std::ostream* out) { *out << c.name; }

// A FIFO at the log's name whose reading end is held, unread, with its buffer full: a
// write there would wait for ever.
class FullFifo {
 public:
  explicit FullFifo(const fs::path& path) {
    if (mkfifo(path.c_str(), 0666) != 0) return;
    reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const std::string filler(4096, 'x');
    for (ssize_t n; (n = write(writer, filler.data(), filler.size())) > 0;) filled_ += n;
    close(writer);
  }
  ~FullFifo() {
    if (reader_ >= 0) close(reader_);
  }
  FullFifo(const FullFifo&) = delete;
  FullFifo& operator=(const FullFifo&) = delete;

  bool Ready() const { return reader_ >= 0 && filled_ > 0; }
  // The bytes waiting in the FIFO beyond the test's own.
  long Added() {
    char block[4096];
    long waiting = 0;
    for (ssize_t n; (n = read(reader_, block, sizeof block)) > 0;) waiting += n;
    return waiting - filled_;
  }

 private:
  int reader_ = -1;
  long filled_ = 0;
};

class UnwritableLogs : public ::testing::TestWithParam<UnwritableLog> {};

TEST_P(UnwritableLogs, LeaveTheRunAsItWouldHaveEnded) {
  const UnwritableLog& c = GetParam();
  FaultBoard board(5);
  // A MAKEWILD.DAT whose user-file directory is empty: the traceback and its log entry.
  WriteBytes(board.root() / "MAKEWILD.DAT", std::string(256, '\0'));
  const fs::path log = board.root() / "NATALGEN.ERR";
  ChildOptions options = board.Options();
  options.time_limit = std::chrono::seconds(10);
  std::optional<FullFifo> fifo;
  switch (c.kind) {
    case Kind::kDirectory:
      fs::create_directory(log);
      break;
    case Kind::kUnwritableDirectory:
      // 0555 binds the board's owner too, should the tests run as nobody.
      chmod(board.root().c_str(), 0555);
      options.unprivileged = true;
      break;
    case Kind::kReadOnlyFile:
      WriteBytes(log, kEarlierLog);
      chmod(log.c_str(), 0444);
      options.unprivileged = true;
      break;
    case Kind::kFullFifo:
      fifo.emplace(log);
      ASSERT_TRUE(fifo->Ready());
      break;
    case Kind::kFileSizeLimit:
      WriteBytes(log, kEarlierLog);
      options.file_size_limit = static_cast<long>(kEarlierLog.size());
      break;
    case Kind::kLinkToRootsFile:
    case Kind::kLinkToNothing:
      if (UnprivilegedUser() == static_cast<uid_t>(-1)) {
        GTEST_SKIP() << "giving a link to another user needs root";
      }
      if (c.kind == Kind::kLinkToRootsFile) WriteBytes(board.root() / "SECRET", kEarlierLog);
      fs::create_symlink(board.root() / "SECRET", log);
      ASSERT_EQ(lchown(log.c_str(), UnprivilegedUser(), UnprivilegedUser()), 0);
      break;
    case Kind::kLinkToDevice:
      fs::create_symlink("/dev/null", log);
      break;
  }

  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  chmod(board.root().c_str(), 0755);
  ASSERT_FALSE(end.timed_out) << "the run waited on its log";
  EXPECT_EQ(end.code, kMakewildStatus) << end.standard_error;
  EXPECT_NE(end.standard_output.find("Unable to find MAKEWILD.DAT in DOS path.\n"
                                     ">>PLEASE WRITE DOWN THE ERROR INFORMATION<<\n"
                                     "Program will terminate in 5 seconds - or strike any key"),
            std::string::npos)
      << end.standard_output;
  EXPECT_EQ(end.standard_output.find("Error has occurred"), std::string::npos);
  const std::string reason =
      "natalgen: C:\\MAKEWILD.DAT (" + (board.root() / "MAKEWILD.DAT").string() +
      ") names no user-file directory (its length byte at offset 163 is 0); ";
  const std::string& err = end.standard_error;
  EXPECT_EQ(err.rfind(reason, 0), 0u) << err;
  EXPECT_NE(err.find(log.string()), std::string::npos) << err;
  EXPECT_NE(err.find(c.said), std::string::npos) << err;
  EXPECT_TRUE(err.ends_with("; the entry was not logged\n")) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;

  switch (c.kind) {
    case Kind::kDirectory:
      EXPECT_TRUE(fs::is_empty(log));
      break;
    case Kind::kUnwritableDirectory:
      EXPECT_FALSE(fs::exists(log));
      break;
    case Kind::kReadOnlyFile:
    case Kind::kFileSizeLimit:
      EXPECT_EQ(ReadBytes(log), kEarlierLog);
      break;
    case Kind::kFullFifo:
      EXPECT_EQ(fifo->Added(), 0);
      break;
    case Kind::kLinkToRootsFile:
      EXPECT_EQ(ReadBytes(board.root() / "SECRET"), kEarlierLog);
      break;
    case Kind::kLinkToNothing:
      EXPECT_FALSE(fs::exists(board.root() / "SECRET"));
      break;
    case Kind::kLinkToDevice:
      break;
  }
  EXPECT_EQ(ReadBytes(board.out() / "TODAY.BIR"), kEarlierList);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, UnwritableLogs,
    ::testing::Values(
        UnwritableLog{"Directory", Kind::kDirectory, ": Is a directory"},
        UnwritableLog{"InADirectoryTheRunMayNotWrite", Kind::kUnwritableDirectory,
                      ": Permission denied"},
        UnwritableLog{"FileTheRunMayNotWrite", Kind::kReadOnlyFile, ": Permission denied"},
        UnwritableLog{"FullFifoWithAReader", Kind::kFullFifo, "not a regular file"},
        UnwritableLog{"WriteOverTheFileSizeLimit", Kind::kFileSizeLimit, ": File too large"},
        UnwritableLog{"AnotherUsersLinkToRootsFile", Kind::kLinkToRootsFile,
                      ": a symbolic link owned by nobody"},
        UnwritableLog{"AnotherUsersLinkToNothing", Kind::kLinkToNothing,
                      ": a symbolic link owned by nobody"},
        UnwritableLog{"LinkToADevice", Kind::kLinkToDevice,
                      "/dev/null: a character device, not a regular file"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace natalgen::testing
