// A list written over in place while another process holds it locked: the run waits a
// bounded time, then ends with status 73 and leaves the old list as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "faults/file_lease.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::steady_clock;

constexpr int kCannotCreateStatus = 73;
constexpr seconds kLimit{10};

// A board whose list has a second name, so that it is written over in place.
class LockedList : public ::testing::Test {
 protected:
  LockedList() : board_(20) { fs::create_hard_link(List(), board_.root() / "ALSO.BIR"); }
  fs::path List() const { return board_.out() / "TODAY.BIR"; }

  FaultBoard board_;
};

// Another process that holds the list as a reader would, until it is let go.
class Holder {
 public:
  virtual ~Holder() = default;
  // False when this host does not let the test hold the list so.
  virtual bool Hold(const fs::path& list) = 0;
  virtual void LetGo() = 0;
};

class SharedFlock : public Holder {
 public:
  ~SharedFlock() override { LetGo(); }
  bool Hold(const fs::path& list) override {
    fd_ = open(list.c_str(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0 && flock(fd_, LOCK_SH) == 0;
  }
  void LetGo() override {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// A read lease, which refuses the run's open for writing.
class ReadLease : public Holder {
 public:
  bool Hold(const fs::path& list) override { return lease_.Hold(list, 2 * kLimit); }
  void LetGo() override { lease_.LetGo(); }

 private:
  FileLease lease_{F_RDLCK};
};

struct HolderCase {
  const char* name;
  std::function<std::unique_ptr<Holder>()> make;
};
void PrintTo(const HolderCase& c, std::ostream* out) { *out << c.name; }

class HeldList : public LockedList, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(HeldList, EndsWith73AfterTheLimitAndLeavesTheOldList) {
  const std::unique_ptr<Holder> holder = GetParam().make();
  if (!holder->Hold(List())) GTEST_SKIP() << "cannot hold the list so here";
  ChildOptions options = board_.Options();
  options.time_limit = 3 * kLimit;
  const auto start = steady_clock::now();
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  const auto waited = steady_clock::now() - start;
  EXPECT_FALSE(end.timed_out);
  EXPECT_EQ(end.code, kCannotCreateStatus) << end.standard_error;
  EXPECT_NE(end.standard_error.find("natalgen: cannot replace " + List().string() +
                                    ": TODAY.BIR is locked by another process"),
            std::string::npos)
      << end.standard_error;
  EXPECT_GE(waited, kLimit);
  EXPECT_LT(waited, 2 * kLimit);
  EXPECT_EQ(ReadBytes(List()), kEarlierList);
  EXPECT_TRUE(board_.Leftovers().empty()) << board_.Leftovers().front();
}

TEST_P(HeldList, IsWrittenOnceLetGoWithinTheLimit) {
  const std::unique_ptr<Holder> holder = GetParam().make();
  if (!holder->Hold(List())) GTEST_SKIP() << "cannot hold the list so here";
  ChildOptions options = board_.Options();
  options.time_limit = 3 * kLimit;
  ChildRun run(NATALGEN_BINARY, options);
  std::this_thread::sleep_for(seconds(1));
  holder->LetGo();
  ChildEnd end = run.Wait();
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_EQ(ReadBytes(List()).rfind("B01081930 Synthetic User 1, from ", 0), 0u);
}

// The question before a run does not wait: it tries the lock once.
TEST_P(HeldList, IsReportedByTheCheckWithoutWaiting) {
  const std::unique_ptr<Holder> holder = GetParam().make();
  if (!holder->Hold(List())) GTEST_SKIP() << "cannot hold the list so here";
  ChildOptions options = board_.Options();
  options.arguments.insert(options.arguments.begin(), "--check");
  options.time_limit = 3 * kLimit;
  const auto start = steady_clock::now();
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  EXPECT_LT(steady_clock::now() - start, kLimit / 2);
  EXPECT_EQ(end.code, kCannotCreateStatus) << end.standard_error;
  EXPECT_NE(end.standard_output.find("a real run could not write it now: cannot replace " +
                                     List().string() +
                                     ": TODAY.BIR is locked by another process; a real run "
                                     "would wait up to 10 s for the lock and then fail"),
            std::string::npos)
      << end.standard_output;
  EXPECT_EQ(ReadBytes(List()), kEarlierList);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HeldList,
    ::testing::Values(HolderCase{"SharedFlock", [] { return std::make_unique<SharedFlock>(); }},
                      HolderCase{"ReadLease", [] { return std::make_unique<ReadLease>(); }}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace natalgen::testing
