// The end-to-end cases (e2e_cases.h) against natalgen.exe: each run a process started with
// CreateProcessW, the board on a Z: drive path (Wine's view of the machine's root), mapped
// to C: by NATALGEN_DRIVES as a board inside a DOS emulator would be.

#include "e2e/e2e_cases.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "host/windows/wide_text.h"
#include "host/windows/windows_child.h"
#include "support/temp_dir.h"

namespace natalgen::e2e {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kRunTimeLimitMilliseconds = 30'000;

RunResult RunProgram(const CaseSettings& settings, const fs::path& root, const fs::path& outputs) {
  testing::WindowsChild child;
  child.words.push_back(dos::WideFromUtf8(NATALGEN_BINARY));
  for (const std::string& argument : settings.arguments) {
    child.words.push_back(dos::WideFromCp437(argument));
  }
  for (const std::string& entry : settings.environment) {
    child.environment.push_back(dos::WideFromUtf8(entry));
  }
  child.directory = root / settings.working_directory;
  child.input = testing::NullInput();
  child.output = testing::CreateOutput(outputs / "stdout");
  child.error = testing::CreateOutput(outputs / "stderr");
  PROCESS_INFORMATION process = testing::StartChild(child);
  for (HANDLE handle : {child.input, child.output, child.error}) CloseHandle(handle);
  RunResult result;
  result.status = testing::WaitForChild(process, kRunTimeLimitMilliseconds);
  result.standard_output = testing::ReadFile(outputs / "stdout");
  result.standard_error = testing::ReadFile(outputs / "stderr");
  return result;
}

// The cases' POSIX spelling as a Windows program sees it.
HostForm WindowsForm() {
  HostForm form;
  form.posix = false;
  form.separator = '\\';
  form.search_path_separator = ';';
  form.line_ends_crlf = true;
  form.root_text = [](const fs::path& root) { return root.string(); };
  return form;
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, RunEndsAsExpected) { RunCase(GetParam(), WindowsForm(), RunProgram); }

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& case_info) {
                           return case_info.param;
                         });

}  // namespace
}  // namespace natalgen::e2e
