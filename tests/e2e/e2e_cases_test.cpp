// The end-to-end cases (e2e_cases.h) against the POSIX program: each run a child process.

#include "e2e/e2e_cases.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace natalgen::e2e {
namespace {

namespace fs = std::filesystem;

constexpr auto kRunTimeLimit = std::chrono::seconds(30);

// Argument 0 is the program's own path, so the case's words start at argument 1.
RunResult RunProgram(const CaseSettings& settings, const fs::path& root, const fs::path& outputs) {
  testing::ChildCommand command;
  command.arguments = {NATALGEN_BINARY};
  command.arguments.insert(command.arguments.end(), settings.arguments.begin(),
                           settings.arguments.end());
  command.environment = settings.environment;
  // The default "." stays at the board's root; an absolute working_directory would replace root
  // altogether, as path's operator/ does.
  command.directory = root / settings.working_directory;
  // O_TRUNC empties a file already there, so that only this run's output is read back.
  constexpr int kCreate = O_WRONLY | O_CREAT | O_TRUNC;
  const testing::StreamFile in("/dev/null", O_RDONLY);
  const testing::StreamFile out(outputs / "stdout", kCreate, 0644);
  const testing::StreamFile err(outputs / "stderr", kCreate, 0644);
  command.streams = {in.Descriptor(), out.Descriptor(), err.Descriptor()};

  RunResult result;
  const testing::ChildExit end = testing::ChildProcess(command).Wait(kRunTimeLimit);
  // ADD_FAILURE records the failure and goes on, hence the return: the caller gets status -1 and
  // two empty texts.
  if (end.timed_out) {
    ADD_FAILURE() << "the run did not end within the time limit";
    return result;
  }
  // A run ended by a signal keeps status -1, which no exit status (0 to 255) equals.
  if (!end.signalled) result.status = end.code;
  result.standard_output = testing::ReadFile(outputs / "stdout");
  result.standard_error = testing::ReadFile(outputs / "stderr");
  return result;
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

// HostForm's defaults are the POSIX spelling; root_text is left without a target.
TEST_P(EndToEnd, RunEndsAsExpected) { RunCase(GetParam(), HostForm{}, RunProgram); }

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& case_info) {
                           // The folder's name becomes the test's name, so it must be unique and
                           // hold only letters, digits and underscores, or GoogleTest refuses it.
                           return case_info.param;
                         });

}  // namespace
}  // namespace natalgen::e2e
