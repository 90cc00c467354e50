// Small text inputs that grow once the run has opened them and looked at their size: the
// board's user extends NATALGEN.CFG or the DOSBox configuration to 1 TiB as soon as the run reads
// it (a fanotify permission event holds that first read until the file has grown, where a watch by
// inotify would come too late to be sure). Reading stops at the size such a file may have, under a
// small address space, and the run ends as for a file too large at the open, leaving everything as
// it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "faults/tree_listing.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

// 1 TiB: beyond any memory, within the largest file of every common file system.
constexpr off_t kGrownSize = off_t{1} << 40;

struct GrowingInput {
  const char* name;
  const char* file;     // in the board's directory
  const char* content;  // before it grows
  const char* said;     // on standard error
};
void PrintTo(const GrowingInput& c, std::ostream* out) { *out << c.name; }

// Lets every read of the file go on, the first only once the file has grown.
class GrowAtFirstRead {
 public:
  explicit GrowAtFirstRead(const fs::path& file) : file_(file) {
    events_ = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (events_ < 0) return;
    if (fanotify_mark(events_, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, file.c_str()) != 0) {
      close(events_);
      events_ = -1;
      return;
    }
    answering_ = std::thread([this] { Answer(); });
  }
  ~GrowAtFirstRead() {
    stop_ = true;
    if (answering_.joinable()) answering_.join();
    if (events_ >= 0) close(events_);
  }
  GrowAtFirstRead(const GrowAtFirstRead&) = delete;
  GrowAtFirstRead& operator=(const GrowAtFirstRead&) = delete;

  bool Watching() const { return events_ >= 0; }
  bool Grown() const { return grown_; }

 private:
  void Answer() {
    alignas(fanotify_event_metadata) char buffer[4096];
    while (!stop_) {
      pollfd wait{events_, POLLIN, 0};
      if (poll(&wait, 1, 50) != 1) continue;
      const ssize_t got = read(events_, buffer, sizeof buffer);
      auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
      for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
        if (!grown_) {
          grown_ = truncate(file_.c_str(), kGrownSize) == 0;
        }
        const fanotify_response allow{event->fd, FAN_ALLOW};
        if (write(events_, &allow, sizeof allow) != sizeof allow) ADD_FAILURE() << "no answer";
        close(event->fd);
      }
    }
  }

  fs::path file_;
  int events_ = -1;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> grown_ = false;
  std::thread answering_;
};

class GrowingInputs : public ::testing::TestWithParam<GrowingInput> {};

TEST_P(GrowingInputs, AreReadNoFurtherThanTheirLimit) {
  const GrowingInput& input = GetParam();
  FaultBoard board(5);
  const fs::path file = board.root() / input.file;
  WriteBytes(file, input.content);
  ChildOptions options = board.Options();
  if (fs::path(input.file).extension() == ".conf") {
    options.environment = {{"NATALGEN_DRIVES", "@" + file.string()}};
  }
#ifndef __SANITIZE_ADDRESS__
  // AddressSanitizer's shadow memory takes far more address space than any limit that would
  // stop a run filling the memory; there the time limit alone tells a run that read on.
  options.address_space_limit = 1L << 30;
#endif
  options.time_limit = std::chrono::seconds(20);
  const std::string before = TreeListing(board.root(), {input.file});

  GrowAtFirstRead grow(file);
  if (!grow.Watching()) GTEST_SKIP() << "no fanotify permission events here (not root?)";
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  EXPECT_TRUE(grow.Grown());
  ASSERT_FALSE(end.timed_out) << "the run went on reading";
  ASSERT_FALSE(end.signalled) << "signal " << end.signal;
  EXPECT_EQ(end.code, 78) << end.standard_error;
  EXPECT_NE(end.standard_error.find(input.said), std::string::npos) << end.standard_error;
  EXPECT_EQ(TreeListing(board.root(), {input.file}), before);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, GrowingInputs,
    ::testing::Values(
        GrowingInput{"Configuration", "NATALGEN.CFG", "ALIAS=BOTH\r\n",
                     "NATALGEN.CFG): it grew while it was read, to more than the 65536 a "
                     "configuration file may have"},
        GrowingInput{"DosboxConfiguration", "dosbox.conf", "[autoexec]\r\nmount c .\r\n",
                     "dosbox.conf: it grew while it was read, to more than the 1048576 a DOSBox "
                     "configuration may have"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace natalgen::testing
