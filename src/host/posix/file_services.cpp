// The DOS file handle services over POSIX file descriptors.
#include "dos/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dos/dos_errors.h"
#include "dos/file_service_rules.h"
#include "dos/host_paths.h"
#include "host/posix/descriptor_io.h"
#include "host/posix/handle_table.h"
#include "host/posix/host_errors.h"

namespace natalgen::dos {

namespace {

std::int16_t ECodeOfErrno() { return ECodeOf(DosErrorOf(errno)); }

// 0, or the DOS error number of the failed close.
int CloseHandle(std::uint16_t handle) {
  OpenFile* open_file = OpenFileOf(handle);
  if (!open_file) return kInvalidHandle;
  const int descriptor = open_file->descriptor;
  RemoveHandle(handle);
  return close(descriptor) == 0 ? 0 : DosErrorOf(errno);
}

// The open flags for the access bits; the sharing bits have no POSIX counterpart.
int OpenFlagsOf(FileAccess access) {
  switch (access) {
    case FileAccess::kRead:
      return O_RDONLY;
    case FileAccess::kWrite:
      return O_WRONLY;
    case FileAccess::kReadWrite:
      break;
  }
  return O_RDWR;
}

// ECode 0 and the new handle's descriptor, or the failure.
std::int16_t OpenExisting(const std::string& host_path, int flags, std::uint16_t& handle) {
  // A directory is access denied (EISDIR), as DOS answers for one opened as a file.
  struct stat status {};
  const int descriptor = OpenHostFile(host_path, flags, status);
  if (descriptor < 0) return ECodeOf(DosErrorOfOpen(errno, host_path));
  std::int16_t failure = 0;
  if (!S_ISREG(status.st_mode)) {
    // A device or a pipe is refused too: /dev/zero as a user file would be read for ever.
    failure = ECodeOf(kAccessDenied);
  } else if (std::optional<std::uint16_t> added = AddHandle(descriptor)) {
    handle = *added;
    return 0;
  } else {
    failure = ECodeOf(kTooManyOpenFiles);
  }
  close(descriptor);
  return failure;
}

}  // namespace

void FileOpen(std::int16_t& Operation, std::string& FileName, std::int16_t& AccessMode,
              std::int16_t& /*Attribute*/, std::uint16_t& FileHandle, std::int16_t& ECode) {
  if (FileName.empty()) {
    int dos_error = CloseHandle(FileHandle);
    ECode = dos_error == 0 ? 0 : ECodeOf(dos_error);
    return;
  }
  FileAccess access = FileAccess::kRead;
  ECode = OpenRequestECode(Operation, AccessMode, access);
  if (ECode != 0) return;
  std::string host_path = HostPathOf(FileName);
  if (host_path.empty()) {
    ECode = ECodeOf(kInvalidDrive);
    return;
  }
  ECode = OpenExisting(host_path, OpenFlagsOf(access), FileHandle);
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
    ECode = ECodeOf(kGeneralFailure);  // as the host answers a seek before the start
    return;
  }
  if (ReadPosition != 0) open_file->position = ReadPosition;
  const std::size_t wanted = ReadableCount(Buffer, TransferCount);
  // The handle keeps its own position, so a read at the current position needs no seek.
  const ssize_t got = ReadThrough(open_file->descriptor, open_file->ahead, Buffer.data(), wanted,
                                  open_file->position);
  if (got < 0) {
    ECode = ECodeOfErrno();
    return;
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
  off_t size = lseek(open_file->descriptor, 0, SEEK_END);
  if (size < 0) {
    ECode = ECodeOfErrno();
    return;
  }
  FileSize = size;
  open_file->position = 0;
  ForgetReadAhead(open_file->ahead);
  ECode = 0;
}

void FileClose(std::uint16_t& FileHandle, std::int16_t& RC) {
  RC = static_cast<std::int16_t>(CloseHandle(FileHandle));
}

}  // namespace natalgen::dos
