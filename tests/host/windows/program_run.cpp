/*
 * Runs a command line as a child process with no input, its output and error going to files in a
 * directory the caller names, and returns the exit status with both texts once the child has
 * ended.
 */
#include "host/windows/program_run.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "host/windows/wide_text.h"
#include "host/windows/windows_child.h"
#include "support/temp_dir.h"

namespace natalgen::testing {

namespace {

constexpr DWORD kRunTimeLimitMilliseconds = 30'000;

}  // namespace

std::wstring ProgramOnCommandLine() { return CommandLine({host::WideFromUtf8(NATALGEN_BINARY)}); }

e2e::RunResult RunCommandLine(std::wstring command_line,
                              const std::vector<std::string>& environment,
                              const std::filesystem::path& directory,
                              const std::filesystem::path& outputs) {
  WindowsChild child;
  // Taken as it stands, so quoting is the caller's work, done beforehand with CommandLine.
  child.command_line = std::move(command_line);
  for (const std::string& entry : environment)
    child.environment.push_back(host::WideFromUtf8(entry));
  child.directory = directory;
  child.input = NullInput();
  child.output = CreateOutput(outputs / "stdout");
  child.error = CreateOutput(outputs / "stderr");
  // ADD_FAILURE marks the test failed but does not return: the child is still started.
  if (child.output == INVALID_HANDLE_VALUE || child.error == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "cannot create the outputs in " << outputs << ": error " << GetLastError();
  }
  PROCESS_INFORMATION process = StartChild(child);
  for (HANDLE handle : {child.input, child.output, child.error}) CloseHandle(handle);
  e2e::RunResult result;
  // The wait comes before the reads, so that the files hold all the child wrote.
  result.status = WaitForChild(process, kRunTimeLimitMilliseconds);
  result.standard_output = ReadFile(outputs / "stdout");
  result.standard_error = ReadFile(outputs / "stderr");
  return result;
}

}  // namespace natalgen::testing
