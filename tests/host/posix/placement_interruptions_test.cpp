// A run ended by a signal between any two system calls of putting TODAY.BIR in place, by a
// rename or over the old file, with files without a name or named ones: the list is then
// the old one or the new one, whole, and no temporary file is left.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "dos/replacement_file.h"
#include "host/posix/ending_signals.h"
#include "support/placement_calls.h"
#include "support/temp_dir.h"

namespace natalgen::dos {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

constexpr int kFinished = 42;  // the child's status when the run ended before the signal

struct Placement {
  const char* name;
  bool old_list;  // else the list is new
  bool in_place;  // a second name makes the list be written over in place
  bool nameless_refused;
};
void PrintTo(const Placement& p, std::ostream* out) { *out << p.name; }

std::set<std::string> Entries(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

std::string NewList() {
  std::string lines;
  for (int i = 0; i < 3000; ++i) lines += "B01011970 New User " + std::to_string(i) + "\r\n";
  return lines;
}

// Runs the replacement in a child that gets SIGTERM after call number `at`: its status.
int RunInterruptedAfter(long at, const fs::path& target, bool nameless_refused,
                        const std::string& lines) {
  const pid_t child = fork();
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    host::TakeEndingSignals();
    testing::RefuseNamelessFiles(nameless_refused);
    testing::RaiseAfterCall(at, SIGTERM);
    {
      ReplacementFile file;
      file.Begin(target.string());
      file.WriteLines(lines);
      file.Commit();
    }
    _exit(testing::CallsMade() < at ? kFinished : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

class InterruptedPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(InterruptedPlacement, LeavesTheOldListOrTheNewOneWholeAndNoTemporaryFile) {
  const std::string old_list = "B01011970 Earlier List, from Before\r\n";
  const std::string new_list = NewList();
  for (long at = 1;; ++at) {
    ASSERT_LT(at, 1000) << "the run never finished";
    testing::ScopedTempDir dir;
    const fs::path target = dir.path() / "TODAY.BIR";
    std::set<std::string> expected;
    if (GetParam().old_list) {
      WriteFile(target, old_list);
      expected.insert("TODAY.BIR");
    }
    if (GetParam().in_place) {
      fs::create_hard_link(target, dir.path() / "ALSO.BIR");
      expected.insert("ALSO.BIR");
    }

    const int status = RunInterruptedAfter(at, target, GetParam().nameless_refused, new_list);
    SCOPED_TRACE("signal after call " + std::to_string(at));
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == kFinished;
    const bool written = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || finished);
    ASSERT_TRUE(written || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)) << status;
    if (written) expected.insert("TODAY.BIR");
    EXPECT_EQ(Entries(dir.path()), expected);
    if (written) {
      EXPECT_EQ(ReadFile(target), new_list);
    } else if (GetParam().old_list) {
      EXPECT_EQ(ReadFile(target), old_list);
    }
    if (finished || HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Placements, InterruptedPlacement,
                         ::testing::Values(Placement{"Create", false, false, false},
                                           Placement{"CreateNamed", false, false, true},
                                           Placement{"Rename", true, false, false},
                                           Placement{"RenameNamed", true, false, true},
                                           Placement{"InPlace", true, true, false},
                                           Placement{"InPlaceNamed", true, true, true}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace natalgen::dos
