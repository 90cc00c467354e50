// The end-to-end cases (e2e_cases.h) against natalgen.exe: each run a process started with
// CreateProcessW, the board on a Z: drive path (Wine's view of the machine's root), mapped
// to C: by NATALGEN_DRIVES as a board inside a DOS emulator would be.

#include "e2e/e2e_cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/windows/program_run.h"
#include "host/windows/wide_text.h"
#include "host/windows/windows_child.h"

namespace natalgen::e2e {
namespace {

namespace fs = std::filesystem;

RunResult RunProgram(const CaseSettings& settings, const fs::path& root, const fs::path& outputs) {
  std::vector<std::wstring> words{host::WideFromUtf8(NATALGEN_BINARY)};
  for (const std::string& argument : settings.arguments) {
    words.push_back(host::WideFromCp437(argument));
  }
  return testing::RunCommandLine(testing::CommandLine(words), settings.environment,
                                 root / settings.working_directory, outputs);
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
