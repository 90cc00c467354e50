// Runs killed outright (SIGKILL, as a power cut or an impatient sysop ends them) at random
// moments: each leaves at most one temporary file, which the next run removes, and the list
// is always the old one or the new one, whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "faults/child_run.h"
#include "faults/fault_board.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::microseconds;
using std::chrono::steady_clock;

constexpr int kRuns = 100;

struct Temporaries {
  const char* name;
  bool nameless_refused;
  // The list belongs to another user, whom a root run gives its named temporary file.
  bool owned_by_another = false;
};
void PrintTo(const Temporaries& t, std::ostream* out) { *out << t.name; }

class KilledRuns : public ::testing::TestWithParam<Temporaries> {
 protected:
  // Many empty records after the users make each run last a while.
  KilledRuns() : board_(2000) {
    board_.MakeRunsLong(150000);
    if (GetParam().owned_by_another) GiveList(board_);
  }

  static void GiveList(const FaultBoard& board) {
    const uid_t other = UnprivilegedUser();
    ASSERT_EQ(lchown((board.out() / "TODAY.BIR").c_str(), other, other), 0);
  }

  ChildOptions Options() const {
    ChildOptions options = board_.Options();
    options.refused_calls.nameless_files = GetParam().nameless_refused;
    return options;
  }

  FaultBoard board_;
};

TEST_P(KilledRuns, LeaveAtMostOneTemporaryFileWhichTheNextRunRemoves) {
  if (GetParam().owned_by_another && UnprivilegedUser() == static_cast<uid_t>(-1))
    GTEST_SKIP() << "only root gives a file to another user";
  // A whole run, to learn how long one lasts and what it writes.
  FaultBoard reference(0);
  fs::copy_file(board_.user_file(), reference.user_file(), fs::copy_options::overwrite_existing);
  if (GetParam().owned_by_another) GiveList(reference);
  ChildOptions reference_options = FaultBoard::Options(reference.root());
  reference_options.refused_calls = Options().refused_calls;
  const auto start = steady_clock::now();
  const ChildEnd whole = RunToEnd(NATALGEN_BINARY, reference_options);
  const auto lasts = std::chrono::duration_cast<microseconds>(steady_clock::now() - start);
  ASSERT_NE(whole.code, kNoFilterStatus) << "cannot filter system calls here";
  ASSERT_EQ(whole.code, 0) << whole.standard_error;
  const std::string new_list = ReadBytes(reference.out() / "TODAY.BIR");

  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<long> moment(0, lasts.count());
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ChildRun killed(NATALGEN_BINARY, Options());
    std::this_thread::sleep_for(microseconds(moment(random)));
    killed.Signal(SIGKILL);
    killed.Wait();
    const std::string list = ReadBytes(board_.out() / "TODAY.BIR");
    ASSERT_TRUE(list == kEarlierList || list == new_list);
    ASSERT_LE(board_.Leftovers().size(), 1u) << board_.Leftovers().front();
  }
  const ChildEnd good = RunToEnd(NATALGEN_BINARY, Options());
  EXPECT_EQ(good.code, 0) << good.standard_error;
  EXPECT_EQ(ReadBytes(board_.out() / "TODAY.BIR"), new_list);
  EXPECT_TRUE(board_.Leftovers().empty()) << board_.Leftovers().front();
}

INSTANTIATE_TEST_SUITE_P(Temporaries, KilledRuns,
                         ::testing::Values(Temporaries{"Nameless", false},
                                           Temporaries{"Named", true},
                                           Temporaries{"NamedForTheListsOwner", true, true}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace natalgen::testing
