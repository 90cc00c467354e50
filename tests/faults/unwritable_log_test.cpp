// A board whose NATALGEN.ERR cannot take the traceback's entry: the run ends as it would
// have, with the traceback screen and status 65, and says on standard error why the entry
// was not logged; the dry run says so beforehand. Nothing is written where the log should
// have been.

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
  bool seen_before =
      true;  // the dry run finds it without writing (a size limit only binds a write)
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

class UnwritableLogs : public ::testing::TestWithParam<UnwritableLog> {
 protected:
  // Makes the board's log what the case says; skips where that needs root.
  void SpoilLog(ChildOptions& options) {
    switch (GetParam().kind) {
      case Kind::kDirectory:
        fs::create_directory(log_);
        break;
      case Kind::kUnwritableDirectory:
        // 0555 binds the board's owner too, should the tests run as nobody.
        chmod(board_.root().c_str(), 0555);
        options.unprivileged = true;
        break;
      case Kind::kReadOnlyFile:
        WriteBytes(log_, kEarlierLog);
        chmod(log_.c_str(), 0444);
        options.unprivileged = true;
        break;
      case Kind::kFullFifo:
        fifo_.emplace(log_);
        ASSERT_TRUE(fifo_->Ready());
        break;
      case Kind::kFileSizeLimit:
        WriteBytes(log_, kEarlierLog);
        options.file_size_limit = static_cast<long>(kEarlierLog.size());
        break;
      case Kind::kLinkToRootsFile:
      case Kind::kLinkToNothing:
        if (UnprivilegedUser() == static_cast<uid_t>(-1)) {
          GTEST_SKIP() << "giving a link to another user needs root";
        }
        if (GetParam().kind == Kind::kLinkToRootsFile) {
          WriteBytes(board_.root() / "SECRET", kEarlierLog);
        }
        fs::create_symlink(board_.root() / "SECRET", log_);
        ASSERT_EQ(lchown(log_.c_str(), UnprivilegedUser(), UnprivilegedUser()), 0);
        break;
      case Kind::kLinkToDevice:
        fs::create_symlink("/dev/null", log_);
        break;
    }
  }

  ChildEnd Run(const ChildOptions& options) {
    ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
    chmod(board_.root().c_str(), 0755);
    return end;
  }

  // Nothing was written where the log should have been, nor to the list.
  void ExpectNothingWritten() {
    switch (GetParam().kind) {
      case Kind::kDirectory:
        EXPECT_TRUE(fs::is_empty(log_));
        break;
      case Kind::kUnwritableDirectory:
        EXPECT_FALSE(fs::exists(log_));
        break;
      case Kind::kReadOnlyFile:
      case Kind::kFileSizeLimit:
        EXPECT_EQ(ReadBytes(log_), kEarlierLog);
        break;
      case Kind::kFullFifo:
        EXPECT_EQ(fifo_->Added(), 0);
        break;
      case Kind::kLinkToRootsFile:
        EXPECT_EQ(ReadBytes(board_.root() / "SECRET"), kEarlierLog);
        break;
      case Kind::kLinkToNothing:
        EXPECT_FALSE(fs::exists(board_.root() / "SECRET"));
        break;
      case Kind::kLinkToDevice:
        break;
    }
    EXPECT_EQ(ReadBytes(board_.out() / "TODAY.BIR"), kEarlierList);
  }

  FaultBoard board_{5};
  const fs::path log_ = board_.root() / "NATALGEN.ERR";
  std::optional<FullFifo> fifo_;
};

TEST_P(UnwritableLogs, LeaveTheRunAsItWouldHaveEnded) {
  const UnwritableLog& c = GetParam();
  // A MAKEWILD.DAT whose user-file directory is empty: the traceback and its log entry.
  WriteBytes(board_.root() / "MAKEWILD.DAT", std::string(256, '\0'));
  ChildOptions options = board_.Options();
  options.time_limit = std::chrono::seconds(10);
  ASSERT_NO_FATAL_FAILURE(SpoilLog(options));
  if (IsSkipped()) return;

  const ChildEnd end = Run(options);
  ASSERT_FALSE(end.timed_out) << "the run waited on its log";
  EXPECT_EQ(end.code, kMakewildStatus) << end.standard_error;
  EXPECT_NE(end.standard_output.find("Unable to find MAKEWILD.DAT in DOS path.\n"
                                     ">>PLEASE WRITE DOWN THE ERROR INFORMATION<<\n"
                                     "Program will terminate in 5 seconds - or strike any key"),
            std::string::npos)
      << end.standard_output;
  EXPECT_EQ(end.standard_output.find("Error has occurred"), std::string::npos);
  const std::string reason =
      "natalgen: C:\\MAKEWILD.DAT (" + (board_.root() / "MAKEWILD.DAT").string() +
      ") names no user-file directory (its length byte at offset 163 is 0); ";
  const std::string& err = end.standard_error;
  EXPECT_EQ(err.rfind(reason, 0), 0u) << err;
  EXPECT_NE(err.find(log_.string()), std::string::npos) << err;
  EXPECT_NE(err.find(c.said), std::string::npos) << err;
  EXPECT_TRUE(err.ends_with("; the entry was not logged\n")) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  ExpectNothingWritten();
}

// The dry run looks at the log without writing it and says why a run could not log there;
// the status stays the one of a run that succeeds.
TEST_P(UnwritableLogs, AreNamedByTheDryRun) {
  const UnwritableLog& c = GetParam();
  if (!c.seen_before) GTEST_SKIP() << "only a write finds it";
  ChildOptions options = board_.Options();
  options.arguments.insert(options.arguments.begin(), "--check");
  options.time_limit = std::chrono::seconds(10);
  ASSERT_NO_FATAL_FAILURE(SpoilLog(options));
  if (IsSkipped()) return;

  const ChildEnd end = Run(options);
  ASSERT_FALSE(end.timed_out) << "the dry run waited on the log";
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_EQ(end.standard_error, "");
  const std::string& out = end.standard_output;
  const std::string said = "NATALGEN.ERR: NATALGEN.ERR (" + log_.string() +
                           ")\n  a run that fails could not log its error: ";
  const std::size_t at = out.find(said);
  ASSERT_NE(at, std::string::npos) << out;
  const std::size_t from = at + said.size();
  const std::string line = out.substr(from, out.find('\n', from) - from);
  EXPECT_NE(line.find(c.said), std::string::npos) << line;
  ExpectNothingWritten();
}

INSTANTIATE_TEST_SUITE_P(
    Logs, UnwritableLogs,
    ::testing::Values(
        UnwritableLog{"Directory", Kind::kDirectory, ": Is a directory"},
        UnwritableLog{"InADirectoryTheRunMayNotWrite", Kind::kUnwritableDirectory,
                      ": Permission denied"},
        UnwritableLog{"FileTheRunMayNotWrite", Kind::kReadOnlyFile, ": Permission denied"},
        UnwritableLog{"FullFifoWithAReader", Kind::kFullFifo, "not a regular file"},
        UnwritableLog{"WriteOverTheFileSizeLimit", Kind::kFileSizeLimit, ": File too large", false},
        UnwritableLog{"AnotherUsersLinkToRootsFile", Kind::kLinkToRootsFile,
                      ": a symbolic link owned by nobody"},
        UnwritableLog{"AnotherUsersLinkToNothing", Kind::kLinkToNothing,
                      ": a symbolic link owned by nobody"},
        UnwritableLog{"LinkToADevice", Kind::kLinkToDevice,
                      "/dev/null: a character device, not a regular file"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace natalgen::testing
