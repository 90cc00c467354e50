/*
 * Runs a program as a child process with a chosen command line, environment and standard handles,
 * then collects its exit status. CommandLine joins separate words into the one string
 * CreateProcessW takes, and StartChild uses it unless a raw line is given. The process and thread
 * handles then go to WaitForChild, which closes them. A failed start leaves hProcess null, which
 * WaitForChild answers with -1.
 */
#include "host/windows/windows_child.h"

#include <gtest/gtest.h>

namespace natalgen::testing {

namespace {

HANDLE Inheritable(HANDLE handle) {
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

}  // namespace

std::wstring CommandLine(const std::vector<std::wstring>& words) {
  std::wstring line;
  for (const std::wstring& word : words) {
    if (!line.empty()) line += L' ';
    // An empty word needs quotes too, or the child would see no argument there.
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
      // Backslashes escape only before a quote, so a run is held back until the next character is
      // known: a\"b becomes a\\\"b (1 * 2 + 1 = 3 backslashes), while the one in a\b stays single.
      line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
      backslashes = 0;
      line += c;
    }
    // The closing quote follows, so a trailing run is doubled as well.
    line.append(backslashes * 2, L'\\');
    line += L'"';
  }
  return line;
}

HANDLE NullInput() {
  return CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

HANDLE CreateOutput(const std::filesystem::path& path) {
  return CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

PROCESS_INFORMATION StartChild(const WindowsChild& child) {
  // A local copy, because CreateProcessW may write into this buffer.
  std::wstring command = child.command_line.empty() ? CommandLine(child.words) : child.command_line;
  std::wstring environment;
  for (const std::wstring& entry : child.environment) environment += entry + L'\0';
  environment += L'\0';
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = Inheritable(child.input);
  startup.hStdOutput = Inheritable(child.output);
  startup.hStdError = Inheritable(child.error);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW | child.flags,
                      environment.data(), child.directory.wstring().c_str(), &startup, &process)) {
    ADD_FAILURE() << "cannot start " << std::filesystem::path(command).string() << ": error "
                  << GetLastError();
    return PROCESS_INFORMATION{};
  }
  return process;
}

int WaitForChild(PROCESS_INFORMATION& process, DWORD limit_milliseconds) {
  if (process.hProcess == nullptr) return -1;
  int status = -1;
  if (WaitForSingleObject(process.hProcess, limit_milliseconds) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess does not wait for the end, so this does.
    WaitForSingleObject(process.hProcess, INFINITE);
    ADD_FAILURE() << "the child did not end within the time limit";
  } else {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    status = static_cast<int>(code);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Cleared so that a second call returns -1 and closes nothing twice.
  process = PROCESS_INFORMATION{};
  return status;
}

}  // namespace natalgen::testing
