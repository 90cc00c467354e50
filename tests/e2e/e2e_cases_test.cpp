// The end-to-end cases (e2e_cases.h) against the POSIX program: each run a child process
// started with fork and execve.

#include "e2e/e2e_cases.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace natalgen::e2e {
namespace {

namespace fs = std::filesystem;

constexpr auto kRunTimeLimit = std::chrono::seconds(30);

RunResult RunProgram(const CaseSettings& settings, const fs::path& root, const fs::path& outputs) {
  std::vector<std::string> words{NATALGEN_BINARY};
  words.insert(words.end(), settings.arguments.begin(), settings.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = settings.environment;
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string directory = (root / settings.working_directory).string();
  const std::string stdout_path = (outputs / "stdout").string();
  const std::string stderr_path = (outputs / "stderr").string();

  const pid_t child = fork();
  if (child < 0) {
    // Never on to the kill below: a kill of -1 would reach every process there is.
    ADD_FAILURE() << "fork failed";
    return RunResult{};
  }
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(directory.c_str()) != 0) {
      _exit(127);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  RunResult result;
  int wait_status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeLimit;
  while (waitpid(child, &wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &wait_status, 0);
      ADD_FAILURE() << "the run did not end within the time limit";
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  result.standard_output = testing::ReadFile(stdout_path);
  result.standard_error = testing::ReadFile(stderr_path);
  return result;
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, RunEndsAsExpected) { RunCase(GetParam(), HostForm{}, RunProgram); }

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& case_info) {
                           return case_info.param;
                         });

}  // namespace
}  // namespace natalgen::e2e
