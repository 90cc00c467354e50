// natalgen.exe started with a console that has no window, as a scheduled task or a program
// started with CREATE_NO_WINDOW has it: its screens wait for nobody.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "host/windows/wide_text.h"
#include "support/temp_dir.h"

namespace natalgen::testing {
namespace {

constexpr DWORD kRunLimitMilliseconds = 30'000;

// The instruction screen (no directory given) waits 3 seconds for a key where someone sees
// it; here it ends at once.
TEST(NoConsoleWindow, TheAdviceScreenDoesNotWait) {
  ScopedTempDir board;
  std::wstring command = L"\"" + host::WideFromUtf8(NATALGEN_BINARY) + L"\"";
  std::wstring environment = L"NATALGEN_DRIVES=C=" + board.path().wstring();
  environment += L'\0';
  environment += L'\0';
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                             CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                             board.path().wstring().c_str(), &startup, &process))
      << GetLastError();
  const DWORD waited = WaitForSingleObject(process.hProcess, kRunLimitMilliseconds);
  const auto took = std::chrono::steady_clock::now() - start;
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_EQ(waited, WAIT_OBJECT_0);
  EXPECT_EQ(status, 64u);
  EXPECT_LT(took, std::chrono::milliseconds(2'500));
}

}  // namespace
}  // namespace natalgen::testing
