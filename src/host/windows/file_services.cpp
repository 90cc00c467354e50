// The DOS file handle services over Windows file descriptors.
#include "dos/file_services.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "dos/dos_errors.h"
#include "dos/file_service_rules.h"
#include "host/windows/host_errors.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

namespace {

// DOS keeps the handles below 5 for its standard devices, so a handle is never 0.
constexpr std::uint16_t kFirstHandle = 5;

// What a handle stands for: the Windows handle, and the position that reads at the
// current position go on from (kept here, so that every read is one positioned read).
struct OpenFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::int64_t position = 0;
};

std::vector<OpenFile>& Table() {
  static std::vector<OpenFile> table;
  return table;
}

OpenFile* OpenFileOf(std::uint16_t handle) {
  std::vector<OpenFile>& table = Table();
  if (handle < kFirstHandle || static_cast<std::size_t>(handle - kFirstHandle) >= table.size()) {
    return nullptr;
  }
  OpenFile& slot = table[static_cast<std::size_t>(handle - kFirstHandle)];
  return slot.handle == INVALID_HANDLE_VALUE ? nullptr : &slot;
}

std::optional<std::uint16_t> AddHandle(HANDLE handle) {
  std::vector<OpenFile>& table = Table();
  std::size_t index = 0;
  while (index < table.size() && table[index].handle != INVALID_HANDLE_VALUE) ++index;
  if (index + kFirstHandle > UINT16_MAX) return std::nullopt;
  if (index == table.size()) table.emplace_back();
  table[index] = OpenFile{handle, 0};
  return static_cast<std::uint16_t>(index + kFirstHandle);
}

std::int16_t ECodeOfLastError() { return ECodeOf(DosErrorOf(GetLastError())); }

// 0, or the DOS error number of the failed close.
int CloseHandleOf(std::uint16_t handle) {
  OpenFile* open_file = OpenFileOf(handle);
  if (!open_file) return kInvalidHandle;
  const HANDLE windows_handle = open_file->handle;
  *open_file = OpenFile{};
  return CloseHandle(windows_handle) ? 0 : DosErrorOf(GetLastError());
}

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

std::int16_t OpenExisting(const WindowsPath& path, std::int16_t access_mode, DWORD access,
                          std::uint16_t& handle) {
  const HANDLE opened = CreateFileW(ApiPath(path).c_str(), access, SharingOf(access_mode), nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return ECodeOfLastError();
  // A device (NUL, CON, COM1) or a pipe under a file's name is not a file to read records
  // from: it could run on for ever.
  std::int16_t failure = ECodeOf(kAccessDenied);
  if (GetFileType(opened) == FILE_TYPE_DISK) {
    if (std::optional<std::uint16_t> added = AddHandle(opened)) {
      handle = *added;
      return 0;
    }
    failure = ECodeOf(kTooManyOpenFiles);
  }
  CloseHandle(opened);
  return failure;
}

}  // namespace

void FileOpen(std::int16_t& Operation, std::string& FileName, std::int16_t& AccessMode,
              std::int16_t& /*Attribute*/, std::uint16_t& FileHandle, std::int16_t& ECode) {
  if (FileName.empty()) {
    const int dos_error = CloseHandleOf(FileHandle);
    ECode = dos_error == 0 ? 0 : ECodeOf(dos_error);
    return;
  }
  FileAccess access = FileAccess::kRead;
  ECode = OpenRequestECode(Operation, AccessMode, access);
  if (ECode != 0) return;
  std::optional<WindowsPath> path = WindowsPathOf(FileName);
  if (!path) {
    ECode = ECodeOf(kInvalidDrive);
    return;
  }
  ECode = OpenExisting(*path, AccessMode, RightsOf(access), FileHandle);
}

void FileRead(std::uint16_t& FileHandle, std::int16_t& Operation, std::int64_t& ReadPosition,
              std::string& Buffer, std::int32_t& TransferCount, std::int16_t& ECode) {
  ECode = ReadOperationECode(Operation);
  if (ECode != 0) return;
  OpenFile* open_file = OpenFileOf(FileHandle);
  if (!open_file) {
    ECode = ECodeOf(kInvalidHandle);
    return;
  }
  if (ReadPosition < 0) {
    ECode = ECodeOf(kGeneralFailure);  // as a seek before the start is answered
    return;
  }
  if (ReadPosition != 0) open_file->position = ReadPosition;
  const std::size_t wanted = ReadableCount(Buffer, TransferCount);
  OVERLAPPED at{};
  const auto position = static_cast<std::uint64_t>(open_file->position);
  at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  DWORD got = 0;
  if (!ReadFile(open_file->handle, Buffer.data(), static_cast<DWORD>(wanted), &got, &at)) {
    if (GetLastError() != ERROR_HANDLE_EOF) {
      ECode = ECodeOfLastError();
      return;
    }
    got = 0;
  }
  open_file->position += got;
  TransferCount = static_cast<std::int32_t>(got);
  ECode = 0;
}

void FileRewind(std::uint16_t& FileHandle, std::int64_t& FileSize, std::int16_t& ECode) {
  OpenFile* open_file = OpenFileOf(FileHandle);
  if (!open_file) {
    ECode = ECodeOf(kInvalidHandle);
    return;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(open_file->handle, &size)) {
    ECode = ECodeOfLastError();
    return;
  }
  FileSize = size.QuadPart;
  open_file->position = 0;
  ECode = 0;
}

void FileClose(std::uint16_t& FileHandle, std::int16_t& RC) {
  RC = static_cast<std::int16_t>(CloseHandleOf(FileHandle));
}

}  // namespace natalgen::dos
