// The files behind the DOS handles: Windows file handles.
#include <windows.h>

#include <optional>

#include "dos/dos_errors.h"
#include "dos/handle_table.h"
#include "dos/host_files.h"
#include "host/windows/host_errors.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

namespace {

// What a handle stands for: the Windows handle, and the position that reads at the
// current position go on from (kept here, so that every read is one positioned read).
struct OpenFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::int64_t position = 0;
};

HandleTable<OpenFile>& Handles() {
  static HandleTable<OpenFile> table;
  return table;
}

std::int16_t ECodeOfLastError() { return ECodeOf(DosErrorOf(GetLastError())); }

DWORD RightsOf(FileAccess access) {
  switch (access) {
    case FileAccess::kRead:
      return GENERIC_READ;
    case FileAccess::kWrite:
      return GENERIC_WRITE;
    case FileAccess::kReadWrite:
      break;
  }
  return GENERIC_READ | GENERIC_WRITE;
}

// The sharing bits of the DOS open mode: deny all, deny write, deny read, and deny none
// (compatibility mode shares as deny none does).
DWORD SharingOf(std::int16_t access_mode) {
  switch ((access_mode >> 4) & 0x07) {
    case 1:
      return 0;
    case 2:
      return FILE_SHARE_READ;
    case 3:
      return FILE_SHARE_WRITE;
    default:
      return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  }
}

}  // namespace

std::int16_t OpenHostHandle(const std::string& dos_path, FileAccess access,
                            std::int16_t access_mode, std::uint16_t& handle) {
  const std::optional<WindowsPath> path = WindowsPathOf(dos_path);
  if (!path) return ECodeOf(kInvalidDrive);
  const HANDLE opened =
      CreateFileW(ApiPath(*path).c_str(), RightsOf(access), SharingOf(access_mode), nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return ECodeOfLastError();
  // A device (NUL, CON, COM1) or a pipe under a file's name is not a file to read records
  // from: it could run on for ever.
  std::int16_t failure = ECodeOf(kAccessDenied);
  if (GetFileType(opened) == FILE_TYPE_DISK) {
    if (std::optional<std::uint16_t> added = Handles().Add(OpenFile{opened, 0})) {
      handle = *added;
      return 0;
    }
    failure = ECodeOf(kTooManyOpenFiles);
  }
  CloseHandle(opened);
  return failure;
}

// The Windows host refuses a device or a pipe by its ECode alone.
std::string LastHostOpenRefusal() { return {}; }

int CloseHostHandle(std::uint16_t handle) {
  OpenFile* open_file = Handles().Find(handle);
  if (!open_file) return kInvalidHandle;
  const HANDLE windows_handle = open_file->handle;
  Handles().Remove(handle);
  return CloseHandle(windows_handle) ? 0 : DosErrorOf(GetLastError());
}

bool HostHandleIsOpen(std::uint16_t handle) { return Handles().Find(handle) != nullptr; }

std::int16_t ReadHostHandle(std::uint16_t handle, std::int64_t position, char* bytes,
                            std::size_t count, std::int32_t& got) {
  OpenFile* const found = Handles().Find(handle);
  if (!found) return ECodeOf(kInvalidHandle);
  OpenFile& open_file = *found;
  if (position != 0) open_file.position = position;
  OVERLAPPED at{};
  const auto offset = static_cast<std::uint64_t>(open_file.position);
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD bytes_read = 0;
  if (!ReadFile(open_file.handle, bytes, static_cast<DWORD>(count), &bytes_read, &at)) {
    if (GetLastError() != ERROR_HANDLE_EOF) return ECodeOfLastError();
    bytes_read = 0;
  }
  open_file.position += bytes_read;
  got = static_cast<std::int32_t>(bytes_read);
  return 0;
}

std::int16_t RewindHostHandle(std::uint16_t handle, std::int64_t& size) {
  OpenFile* const found = Handles().Find(handle);
  if (!found) return ECodeOf(kInvalidHandle);
  OpenFile& open_file = *found;
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(open_file.handle, &length)) return ECodeOfLastError();
  size = length.QuadPart;
  open_file.position = 0;
  return 0;
}

}  // namespace natalgen::dos
