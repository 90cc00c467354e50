// Acts on the console of a running program from outside, as the console itself or another
// program would: scribbles over its window, or puts the news of a new size into its input
// (WINDOW_BUFFER_SIZE_EVENT, which Wine's console never sends of itself).
// Usage: console_events PROGRAM.EXE scribble|resize   (the first process of that name)

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

DWORD ProcessNamed(const char* name) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32First(snapshot, &entry); more && found == 0;
       more = Process32Next(snapshot, &entry)) {
    if (_stricmp(entry.szExeFile, name) == 0) found = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return found;
}

int Fail(const char* what) {
  std::fprintf(stderr, "console_events: %s: error %lu\n", what, GetLastError());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: console_events PROGRAM.EXE scribble|resize\n");
    return 2;
  }
  const DWORD process = ProcessNamed(argv[1]);
  if (process == 0) return Fail("no such process");
  FreeConsole();
  if (!AttachConsole(process)) return Fail("AttachConsole");
  const HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (output == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(output, &info))
    return Fail("CONOUT$");
  if (std::strcmp(argv[2], "scribble") == 0) {
    const std::wstring text = L"SCRIBBLED";
    DWORD written = 0;
    const COORD at{static_cast<SHORT>(info.srWindow.Left + 2),
                   static_cast<SHORT>(info.srWindow.Top + 2)};
    if (!WriteConsoleOutputCharacterW(output, text.c_str(), static_cast<DWORD>(text.size()), at,
                                      &written))
      return Fail("WriteConsoleOutputCharacterW");
    return 0;
  }
  INPUT_RECORD record{};
  record.EventType = WINDOW_BUFFER_SIZE_EVENT;
  record.Event.WindowBufferSizeEvent.dwSize = info.dwSize;
  DWORD written = 0;
  if (input == INVALID_HANDLE_VALUE || !WriteConsoleInputW(input, &record, 1, &written) ||
      written != 1)
    return Fail("WriteConsoleInputW");
  return 0;
}
