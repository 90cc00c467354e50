#include "host/windows/unix_link.h"

#include <windows.h>

#include "host/windows/windows_child.h"

namespace natalgen::testing {

namespace {

constexpr DWORD kLinkLimitMilliseconds = 10'000;
constexpr DWORD kLookPauseMilliseconds = 10;

// The machine's path of a path on Z:, which is the machine's root: its directory's long
// names, which the machine knows, and its own name.
std::wstring UnixPathOf(const std::filesystem::path& path) {
  const std::wstring directory = path.parent_path().wstring();
  std::wstring text(GetLongPathNameW(directory.c_str(), nullptr, 0), L'\0');
  text.resize(GetLongPathNameW(directory.c_str(), text.data(), static_cast<DWORD>(text.size())));
  if (text.empty()) text = directory;
  text += L'\\' + path.filename().wstring();
  if (text.size() >= 2 && (text[0] == L'Z' || text[0] == L'z') && text[1] == L':') {
    text.erase(0, 2);
  }
  for (wchar_t& c : text) c = c == L'\\' ? L'/' : c;
  return text;
}

// Whether the directory lists the name (a link that leads nowhere Wine would not show).
bool Listed(const std::filesystem::path& link) {
  WIN32_FIND_DATAW found{};
  const HANDLE listing = FindFirstFileW((link.parent_path() / L"*").wstring().c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return false;
  bool listed = false;
  do {
    listed = listed || link.filename().wstring() == found.cFileName;
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
  return listed;
}

}  // namespace

bool MakeUnixLink(const std::string& text, const std::filesystem::path& link) {
  WindowsChild child;
  child.words = {L"Z:\\bin\\ln", L"-s", std::filesystem::path(text).wstring(), UnixPathOf(link)};
  child.directory = link.parent_path();
  child.input = NullInput();
  PROCESS_INFORMATION process = StartChild(child);
  CloseHandle(child.input);
  WaitForChild(process, kLinkLimitMilliseconds);
  // The process Wine gives a Unix program may end before the program does, and its status
  // says nothing: the link itself tells, once it is there.
  for (DWORD waited = 0; waited < kLinkLimitMilliseconds; waited += kLookPauseMilliseconds) {
    if (Listed(link)) return true;
    Sleep(kLookPauseMilliseconds);
  }
  return false;
}

}  // namespace natalgen::testing
