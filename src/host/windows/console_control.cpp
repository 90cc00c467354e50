#include "host/windows/console_control.h"

#include <windows.h>

#include <string_view>

namespace natalgen::host {

namespace {

constexpr UINT kStatusInterrupted = 130;  // as SIGINT ends a POSIX run
constexpr UINT kStatusHungUp = 129;       // as SIGHUP does

struct EndingState {
  CRITICAL_SECTION lock;
  std::wstring file_to_remove;
  void (*restore)() = nullptr;
  bool list_in_place = false;
  EndingState() { InitializeCriticalSection(&lock); }
};

EndingState& State() {
  static EndingState state;
  return state;
}

void WriteError(std::string_view text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

std::string_view NameOf(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return "Ctrl-C";
    case CTRL_BREAK_EVENT:
      return "Ctrl-Break";
    case CTRL_CLOSE_EVENT:
      return "the closing of the console";
    default:
      return "the end of the session";
  }
}

// Runs on a thread of its own; the lock keeps it from cutting into the making of the
// temporary file, the swap of the list or the handing back of the console.
BOOL WINAPI EndRun(DWORD event) {
  EndingState& state = State();
  EnterCriticalSection(&state.lock);
  // A file that the run still holds open is marked for deletion and goes with the process.
  if (!state.file_to_remove.empty()) DeleteFileW(state.file_to_remove.c_str());
  if (state.restore != nullptr) state.restore();
  std::string line = "natalgen: ended by " + std::string(NameOf(event));
  line +=
      state.list_in_place ? " after TODAY.BIR was written\r\n" : "; TODAY.BIR left as it was\r\n";
  WriteError(line);
  const bool interrupted = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  ExitProcess(state.list_in_place ? 0 : interrupted ? kStatusInterrupted : kStatusHungUp);
}

}  // namespace

void HandleConsoleEndings() {
  static const bool taken = SetConsoleCtrlHandler(EndRun, TRUE) != 0;
  (void)taken;
}

void RemoveFileOnConsoleEnding(const std::wstring& path) {
  HandleConsoleEndings();
  ConsoleEndingsHeld held;
  State().file_to_remove = path;
}

void RestoreConsoleOnEnding(void (*restore)()) {
  HandleConsoleEndings();
  ConsoleEndingsHeld held;
  State().restore = restore;
}

ConsoleEndingsHeld::ConsoleEndingsHeld() { EnterCriticalSection(&State().lock); }

ConsoleEndingsHeld::~ConsoleEndingsHeld() { LeaveCriticalSection(&State().lock); }

void ListSwap::Done() {
  State().list_in_place = true;
  State().file_to_remove.clear();
}

}  // namespace natalgen::host
