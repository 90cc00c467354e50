// The list written over a held TODAY.BIR: room first, then the bytes, then its end.
#include "host/windows/list_in_place.h"

#include <cstdint>
#include <vector>

#include "dos/replacement_file.h"
#include "dos/text_file.h"
#include "host/windows/handle_io.h"
#include "host/windows/host_errors.h"

namespace natalgen::host {

namespace {

[[noreturn]] void FailWriting(const std::string& host_path, DWORD error) {
  dos::ThrowFileFailure(dos::FileFailure::kInputOutput, "write", host_path, ReasonOf(error));
}

std::int64_t SizeOf(HANDLE file, const std::string& host_path) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) FailWriting(host_path, GetLastError());
  return size.QuadPart;
}

// Takes the room for size bytes in the list of old_size bytes before a byte is written.
// Where the file system reserves none (Wine), the free room is looked at instead.
void ReserveRoom(HANDLE list, const WindowsPath& target, std::int64_t old_size, std::int64_t size,
                 const std::string& host_path) {
  // Only past the old end: a smaller allocation would cut the old list short.
  if (size <= old_size) return;
  FILE_ALLOCATION_INFO allocation{};
  allocation.AllocationSize.QuadPart = size;
  if (SetFileInformationByHandle(list, FileAllocationInfo, &allocation, sizeof allocation)) return;
  const DWORD error = GetLastError();
  if (error != ERROR_CALL_NOT_IMPLEMENTED && error != ERROR_NOT_SUPPORTED &&
      error != ERROR_INVALID_PARAMETER) {
    FailWriting(host_path, error);
  }
  WindowsPath directory = target;
  directory.components.pop_back();
  ULARGE_INTEGER free{};
  if (!GetDiskFreeSpaceExW(ApiPath(directory).c_str(), &free, nullptr, nullptr)) {
    FailWriting(host_path, GetLastError());
  }
  const std::int64_t more = size - old_size;
  if (static_cast<std::uint64_t>(more) > free.QuadPart) {
    dos::ThrowFileFailure(dos::FileFailure::kInputOutput, "write", host_path,
                          dos::NoRoomForList(more, free.QuadPart));
  }
}

void CopyAll(HANDLE to, HANDLE from, std::int64_t size, const std::string& host_path) {
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(from, start, nullptr, FILE_BEGIN) ||
      !SetFilePointerEx(to, start, nullptr, FILE_BEGIN)) {
    FailWriting(host_path, GetLastError());
  }
  std::vector<char> block(dos::ReplacementFile::kWriteBlock);
  for (std::int64_t done = 0; done < size;) {
    DWORD got = 0;
    if (!ReadFile(from, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) {
      FailWriting(host_path, GetLastError());
    }
    if (got == 0) FailWriting(host_path, ERROR_HANDLE_EOF);
    WriteAll(to, std::string_view(block.data(), got), host_path);
    done += got;
  }
}

}  // namespace

bool WriteListInPlace(const WindowsPath& target, HANDLE from, const std::string& host_path) {
  // Every sharing allowed: the holder's own access must stay possible.
  const HANDLE to = CreateFileW(ApiPath(target).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (to == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return false;
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "replace", host_path, ReasonOf(error));
  }
  struct Closed {
    HANDLE handle;
    ~Closed() { CloseHandle(handle); }
  } closed{to};
  if (GetFileType(to) != FILE_TYPE_DISK) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "replace", host_path,
                          "not a regular file");
  }
  const std::int64_t size = SizeOf(from, host_path);
  ReserveRoom(to, target, SizeOf(to, host_path), size, host_path);
  CopyAll(to, from, size, host_path);
  if (!SetEndOfFile(to) || !FlushFileBuffers(to)) FailWriting(host_path, GetLastError());
  return true;
}

}  // namespace natalgen::host
