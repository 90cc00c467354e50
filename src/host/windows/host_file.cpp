// The files behind the DOS handles: Windows file handles.
#include "dos/host_file.h"

#include <windows.h>

#include <limits>
#include <optional>

#include "dos/dos_errors.h"
#include "host/windows/host_errors.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

namespace {

std::int16_t ECodeOfLastError() { return ECodeOf(host::DosErrorOf(GetLastError())); }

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

struct HostFile::HostState {
  HANDLE handle = INVALID_HANDLE_VALUE;
};

HostFile::HostFile() : host_(std::make_unique<HostState>()) {}
HostFile::HostFile(HostFile&& other) noexcept = default;
HostFile& HostFile::operator=(HostFile&& other) noexcept = default;

HostFile::~HostFile() {
  if (host_ && host_->handle != INVALID_HANDLE_VALUE) CloseHandle(host_->handle);
}

// Windows files have no owner whose rights a run could take: any file may name places.
std::string HostFile::PlacesRefusal(const std::string& /*shown*/) const { return {}; }

std::int16_t HostFile::Open(const std::string& dos_path, FileAccess access,
                            std::int16_t access_mode, std::string& refusal) {
  const std::optional<host::WindowsPath> path = host::WindowsPathOf(dos_path);
  if (!path) return ECodeOf(kInvalidDrive);
  const HANDLE opened = CreateFileW(
      host::ApiPath(*path).c_str(),
      ByAccess<DWORD>(access, GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE),
      SharingOf(access_mode), nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return ECodeOfLastError();
  // A device (NUL, CON, COM1) or a pipe under a file's name is not a file to read records
  // from: it could run on for ever.
  if (GetFileType(opened) != FILE_TYPE_DISK) {
    CloseHandle(opened);
    refusal = "a device or a pipe, not a regular file";
    return ECodeOf(kAccessDenied);
  }
  host_->handle = opened;
  return 0;
}

// The handle's own position, then a plain ReadFile: a read given its offset in an
// OVERLAPPED costs Wine one more round trip to its server for every block.
std::int16_t HostFile::ReadAt(std::int64_t position, char* bytes, std::size_t count,
                              std::size_t& got) {
  LARGE_INTEGER offset{};
  offset.QuadPart = position;
  if (!SetFilePointerEx(host_->handle, offset, nullptr, FILE_BEGIN)) return ECodeOfLastError();
  DWORD bytes_read = 0;
  if (!ReadFile(host_->handle, bytes, static_cast<DWORD>(count), &bytes_read, nullptr)) {
    if (GetLastError() != ERROR_HANDLE_EOF) return ECodeOfLastError();
    bytes_read = 0;
  }
  got = bytes_read;
  return 0;
}

std::int16_t HostFile::Size(std::int64_t& size) {
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(host_->handle, &length)) return ECodeOfLastError();
  size = length.QuadPart;
  return 0;
}

// No holes are known here: the whole file is read.
std::int16_t HostFile::NextDataAt(std::int64_t position, std::int64_t& data_start,
                                  std::int64_t& data_end) {
  data_start = position;
  data_end = std::numeric_limits<std::int64_t>::max();
  return 0;
}

int HostFile::Close() {
  const HANDLE handle = host_->handle;
  host_->handle = INVALID_HANDLE_VALUE;
  if (handle == INVALID_HANDLE_VALUE) return 0;
  return CloseHandle(handle) ? 0 : host::DosErrorOf(GetLastError());
}

}  // namespace natalgen::dos
