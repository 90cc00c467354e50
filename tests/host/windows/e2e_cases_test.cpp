// The end-to-end cases (e2e_cases.h) against natalgen.exe: each run a process started with
// CreateProcessW, the board on a Z: drive path (Wine's view of the machine's root), mapped
// to C: by NATALGEN_DRIVES as a board inside a DOS emulator would be.

#include "e2e/e2e_cases.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "host/windows/wide_text.h"
#include "support/temp_dir.h"

namespace natalgen::e2e {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kRunTimeLimitMilliseconds = 30'000;

// The words of a command line, each quoted as the C library of the child takes it apart.
std::wstring CommandLine(const std::vector<std::wstring>& words) {
  std::wstring line;
  for (const std::wstring& word : words) {
    if (!line.empty()) line += L' ';
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) {
      line += word;
      continue;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : word) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
      backslashes = 0;
      line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
  }
  return line;
}

HANDLE Inheritable(HANDLE handle) {
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

HANDLE CreateOutput(const fs::path& path) {
  return Inheritable(CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

RunResult RunProgram(const CaseSettings& settings, const fs::path& root, const fs::path& outputs) {
  std::vector<std::wstring> words{dos::WideFromUtf8(NATALGEN_BINARY)};
  for (const std::string& argument : settings.arguments) {
    words.push_back(dos::WideFromCp437(argument));
  }
  std::wstring command = CommandLine(words);
  std::wstring environment;
  for (const std::string& entry : settings.environment) {
    environment += dos::WideFromUtf8(entry) + L'\0';
  }
  environment += L'\0';
  const std::wstring directory = (root / settings.working_directory).wstring();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput =
      Inheritable(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
  startup.hStdOutput = CreateOutput(outputs / "stdout");
  startup.hStdError = CreateOutput(outputs / "stderr");
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                                      environment.data(), directory.c_str(), &startup, &process);
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    CloseHandle(handle);
  }
  RunResult result;
  if (!started) {
    ADD_FAILURE() << "cannot start " << NATALGEN_BINARY << ": error " << GetLastError();
    return result;
  }
  if (WaitForSingleObject(process.hProcess, kRunTimeLimitMilliseconds) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    ADD_FAILURE() << "the run did not end within the time limit";
  } else {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.status = static_cast<int>(code);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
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
