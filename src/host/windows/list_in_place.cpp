// The list written over a held TODAY.BIR: room first, then the bytes, then its end.
#include "host/windows/list_in_place.h"

#include <cstdint>
#include <span>

#include "dos/list_in_place.h"
#include "dos/replacement_file.h"
#include "dos/text_file.h"
#include "host/windows/handle_io.h"
#include "host/windows/host_errors.h"

namespace natalgen::host {

namespace {

// Never returns, so callers need no path after it.
[[noreturn]] void FailWriting(const std::string& host_path, DWORD error) {
  dos::ThrowFileFailure(dos::FileFailure::kInputOutput, "write", host_path, ReasonOf(error));
}

std::int64_t SizeOf(HANDLE file, const std::string& host_path) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) FailWriting(host_path, GetLastError());
  return size.QuadPart;
}

// The steps of a list written in place, over handles.
class InPlaceOnWindows : public dos::InPlaceSteps {
 public:
  // Owns neither handle and keeps references to target and host_path, so all four must outlive
  // this object.
  InPlaceOnWindows(HANDLE to, HANDLE from, const WindowsPath& target, const std::string& host_path)
      : to_(to), from_(from), target_(target), host_path_(host_path) {}

  // Where the file system reserves none (Wine), the free room is looked at instead.
  void ReserveRoom(std::int64_t old_size, std::int64_t size) override {
    // Only past the old end: a smaller allocation would cut the old list short.
    if (size <= old_size) return;
    // Allocation beyond the end leaves the file's length and bytes alone, so a refusal here finds
    // the old list unchanged.
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = size;
    if (SetFileInformationByHandle(to_, FileAllocationInfo, &allocation, sizeof allocation)) {
      return;
    }
    // These three codes mean that the request itself is not supported. Any other, a full disk
    // among them, is a real failure and ends the write.
    const DWORD error = GetLastError();
    if (error != ERROR_CALL_NOT_IMPLEMENTED && error != ERROR_NOT_SUPPORTED &&
        error != ERROR_INVALID_PARAMETER) {
      FailWriting(host_path_, error);
    }
    // The free space is asked of a directory, so the file's own name is dropped first.
    WindowsPath directory = target_;
    directory.components.pop_back();
    ULARGE_INTEGER free{};
    if (!GetDiskFreeSpaceExW(ApiPath(directory).c_str(), &free, nullptr, nullptr)) {
      FailWriting(host_path_, GetLastError());
    }
    // Only the growth needs new room: from 1000 to 5000 bytes it is 4000, and 3000 free bytes
    // fail. The early return above keeps the difference positive, so the unsigned cast is sound.
    const std::int64_t more = size - old_size;
    if (static_cast<std::uint64_t>(more) > free.QuadPart) {
      dos::ThrowFileFailure(dos::FileFailure::kInputOutput, "write", host_path_,
                            dos::NoRoomForList(more, free.QuadPart));
    }
  }
  // May return fewer bytes than the block holds; the caller must go on from the count returned.
  std::size_t ReadList(std::int64_t at, std::span<char> block) override {
    Seek(from_, at);
    DWORD got = 0;
    if (!ReadFile(from_, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) {
      FailWriting(host_path_, GetLastError());
    }
    // Nothing read means the source ended early, and going on would make no progress. An empty
    // block would fail here too.
    if (got == 0) FailWriting(host_path_, ERROR_HANDLE_EOF);
    return got;
  }
  // One seek is enough, as each write inside WriteAll moves the handle's position on.
  void WriteTarget(std::int64_t at, std::string_view bytes) override {
    Seek(to_, at);
    WriteAll(to_, bytes, host_path_);
  }
  // SetEndOfFile cuts at the current position, hence the seek. When 3000 bytes replace 5000, this
  // drops the last 2000 of the old list. The flush brings out a late disk error while it can still
  // be reported.
  void EndAndFlushTarget(std::int64_t size) override {
    Seek(to_, size);
    if (!SetEndOfFile(to_) || !FlushFileBuffers(to_)) FailWriting(host_path_, GetLastError());
  }

 private:
  void Seek(HANDLE file, std::int64_t at) {
    LARGE_INTEGER position{};
    position.QuadPart = at;
    if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) {
      FailWriting(host_path_, GetLastError());
    }
  }

  HANDLE to_;
  HANDLE from_;
  const WindowsPath& target_;
  const std::string& host_path_;
};

}  // namespace

// Returns false only when the open meets a sharing or lock violation, before anything is written.
// The handle in from stays the caller's to close, though its position moves.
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
  // Closes the target on every way out, including the throws below.
  struct Closed {
    HANDLE handle;
    ~Closed() { CloseHandle(handle); }
  } closed{to};
  // A device or pipe can also be opened by a file's name, but has no length to reserve or cut.
  if (GetFileType(to) != FILE_TYPE_DISK) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "replace", host_path,
                          "not a regular file");
  }
  InPlaceOnWindows steps(to, from, target, host_path);
  // Both sizes are taken before the first step runs, so the old size is the one from before any
  // change.
  dos::WriteListInPlace(steps, SizeOf(to, host_path), SizeOf(from, host_path));
  return true;
}

}  // namespace natalgen::host
