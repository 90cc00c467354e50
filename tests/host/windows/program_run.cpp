#include "host/windows/program_run.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "host/windows/wide_text.h"
#include "support/temp_dir.h"

namespace natalgen::testing {

namespace {

namespace fs = std::filesystem;

constexpr DWORD kRunTimeLimitMilliseconds = 30'000;

HANDLE Inheritable(HANDLE handle) {
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

HANDLE CreateOutput(const fs::path& path) {
  return Inheritable(CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

std::wstring QuotedCommandLine(const std::vector<std::wstring>& words) {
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

std::wstring ProgramOnCommandLine() {
  return QuotedCommandLine({dos::WideFromUtf8(NATALGEN_BINARY)});
}

e2e::RunResult RunCommandLine(std::wstring command_line,
                              const std::vector<std::string>& environment,
                              const fs::path& directory, const fs::path& outputs) {
  std::wstring block;
  for (const std::string& entry : environment) block += dos::WideFromUtf8(entry) + L'\0';
  block += L'\0';

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput =
      Inheritable(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
  startup.hStdOutput = CreateOutput(outputs / "stdout");
  startup.hStdError = CreateOutput(outputs / "stderr");
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(),
                                      directory.wstring().c_str(), &startup, &process);
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    CloseHandle(handle);
  }
  e2e::RunResult result;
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
  result.standard_output = ReadFile(outputs / "stdout");
  result.standard_error = ReadFile(outputs / "stderr");
  return result;
}

}  // namespace natalgen::testing
