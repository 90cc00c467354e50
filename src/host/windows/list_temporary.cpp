// Temporary files of a list on Windows: marked for deletion while they are written, and
// told apart from a live run's by whether they can be opened for deletion.
#include "host/windows/list_temporary.h"

#include <cstdint>
#include <string>

#include "dos/list_temporary_name.h"
#include "host/windows/list_folder_lock.h"
#include "host/windows/wide_text.h"

namespace natalgen::host {

namespace {

constexpr int kNameTries = 100;

// What a run holds its temporary file with: another run's attempt to open it for deletion
// fails for as long as it is open.
constexpr DWORD kTemporaryAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
constexpr DWORD kTemporarySharing = FILE_SHARE_READ;

std::string ListName(const WindowsPath& target) { return Utf8FromWide(target.components.back()); }

HANDLE Marked(HANDLE handle) {
  // A file system that keeps no mark leaves the file to the removal by name, and to a
  // later run.
  if (handle != INVALID_HANDLE_VALUE) static_cast<void>(MarkForDeletion(handle, true));
  return handle;
}

}  // namespace

HANDLE CreateListTemporary(const WindowsPath& target, DWORD attributes, WindowsPath& temporary) {
  temporary = target;
  const std::string list = ListName(target);
  std::uint64_t seed = GetTickCount64() ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32);
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    temporary.components.back() = WideFromUtf8(dos::TemporaryListName(list, seed >> 16));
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
  const std::string list = ListName(target);
  WindowsPath pattern = target;
  pattern.components.back() = L"." + target.components.back() + L".*";
  WIN32_FIND_DATAW found{};
  const HANDLE listing = FindFirstFileW(ApiPath(pattern).c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return;
  WindowsPath stale = target;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        !dos::IsTemporaryListName(Utf8FromWide(found.cFileName), list, true)) {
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
