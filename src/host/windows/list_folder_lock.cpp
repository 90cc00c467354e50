#include "host/windows/list_folder_lock.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "dos/lock_limit.h"

namespace natalgen::host {

namespace {

std::wstring Hex(std::uint64_t value) {
  constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text;
  do {
    text.insert(text.begin(), kDigits[value & 15]);
    value >>= 4;
  } while (value != 0);
  return text;
}

// The folder's volume and file index, which every spelling of it shares; its path in
// capitals (hashed: a mutex name has no backslash) where the system gives no identity.
std::wstring FolderIdentity(const WindowsPath& target) {
  WindowsPath folder = target;
  folder.components.pop_back();
  const HANDLE opened = CreateFileW(ApiPath(folder).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known =
      opened != INVALID_HANDLE_VALUE && GetFileInformationByHandle(opened, &information);
  if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
  if (known) {
    return Hex(information.dwVolumeSerialNumber) + L"-" +
           Hex((static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
               information.nFileIndexLow);
  }
  const std::wstring joined = JoinWindowsPath(folder);
  std::wstring path(joined.size(), L'\0');
  LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, joined.c_str(), static_cast<int>(joined.size()),
               path.data(), static_cast<int>(path.size()));
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (wchar_t c : path) hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
  return L"path-" + Hex(hash);
}

HANDLE FolderMutex(const std::wstring& identity) {
  // Every session's runs share the global name; where it may not be made, the session's.
  for (const wchar_t* scope : {L"Global\\", L"Local\\"}) {
    const std::wstring name = std::wstring(scope) + L"natalgen-list-folder-" + identity;
    if (const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str())) return mutex;
  }
  return nullptr;
}

}  // namespace

ListFolderLock::ListFolderLock(const WindowsPath& target)
    : mutex_(FolderMutex(FolderIdentity(target))) {
  if (mutex_ == nullptr) return;
  const auto limit =
      std::chrono::duration_cast<std::chrono::milliseconds>(dos::kListLockLimit).count();
  // A turn left by a run that ended while it held it comes as abandoned: it is this run's.
  const DWORD waited = WaitForSingleObject(mutex_, static_cast<DWORD>(limit));
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

ListFolderLock::~ListFolderLock() {
  if (held_) ReleaseMutex(mutex_);
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

}  // namespace natalgen::host
