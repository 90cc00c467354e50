// Temporary files of a list on Windows: marked for deletion while they are written, and
// told apart from a live run's by whether they can be opened for deletion.
#include "host/windows/list_temporary.h"

#include <string>

#include "host/windows/list_folder_lock.h"

namespace natalgen::host {

namespace {

constexpr int kNameTries = 100;
constexpr int kSuffixDigits = 6;
constexpr wchar_t kDigits[] = L"0123456789ABCDEF";

// What a run holds its temporary file with: another run's attempt to open it for deletion
// fails for as long as it is open.
constexpr DWORD kTemporaryAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
constexpr DWORD kTemporarySharing = FILE_SHARE_READ;

std::wstring Prefix(const WindowsPath& target) { return L"." + target.components.back() + L"."; }

bool IsTemporaryName(const std::wstring& name, const std::wstring& prefix) {
  if (name.size() != prefix.size() + kSuffixDigits ||
      CompareStringOrdinal(name.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                           static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL) {
    return false;
  }
  return name.find_first_not_of(kDigits, prefix.size()) == std::wstring::npos;
}

HANDLE Marked(HANDLE handle) {
  // A file system that keeps no mark leaves the file to the removal by name, and to a
  // later run.
  if (handle != INVALID_HANDLE_VALUE) static_cast<void>(MarkForDeletion(handle, true));
  return handle;
}

}  // namespace

HANDLE CreateListTemporary(const WindowsPath& target, DWORD attributes, WindowsPath& temporary) {
  temporary = target;
  const std::wstring prefix = Prefix(target);
  unsigned long seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    seed = seed * 1103515245u + 12345u;
    std::wstring name = prefix;
    for (int i = 0; i < kSuffixDigits; ++i) name += kDigits[(seed >> (4 * i)) & 15];
    temporary.components.back() = name;
    const HANDLE handle =
        CreateFileW(ApiPath(temporary).c_str(), kTemporaryAccess, kTemporarySharing, nullptr,
                    CREATE_NEW, attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
      return Marked(handle);
    }
  }
  return INVALID_HANDLE_VALUE;
}

HANDLE ReopenListTemporary(const WindowsPath& temporary) {
  return Marked(CreateFileW(ApiPath(temporary).c_str(), kTemporaryAccess, kTemporarySharing,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

DWORD MarkForDeletion(HANDLE temporary, bool marked) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = marked ? TRUE : FALSE;
  return SetFileInformationByHandle(temporary, FileDispositionInfo, &disposition,
                                    sizeof disposition)
             ? 0
             : GetLastError();
}

void RemoveStaleTemporaries(const WindowsPath& target) {
  // Not while another run swaps its list: its temporary is then neither held nor marked.
  // Without the turn the sweep is left to a later run.
  const ListFolderLock turn(target);
  if (!turn.Held()) return;
  const std::wstring prefix = Prefix(target);
  WindowsPath pattern = target;
  pattern.components.back() = prefix + L"*";
  WIN32_FIND_DATAW found{};
  const HANDLE listing = FindFirstFileW(ApiPath(pattern).c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return;
  WindowsPath stale = target;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        !IsTemporaryName(found.cFileName, prefix)) {
      continue;
    }
    stale.components.back() = found.cFileName;
    // A live run's is open without delete sharing, and this open fails; what is opened is
    // removed through its handle, so only the file that was opened.
    const HANDLE file = CreateFileW(ApiPath(stale).c_str(), DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    // What cannot be removed is no part of this run's list; a later run tries again.
    static_cast<void>(MarkForDeletion(file, true));
    CloseHandle(file);
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
}

}  // namespace natalgen::host
