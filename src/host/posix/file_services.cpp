// The files behind the DOS handles: POSIX file descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/dos_errors.h"
#include "dos/handle_table.h"
#include "dos/host_files.h"
#include "dos/host_paths.h"
#include "host/posix/host_errors.h"
#include "host/posix/link_rule.h"
#include "host/posix/read_ahead.h"

namespace natalgen::dos {

namespace {

// What a handle stands for: the descriptor, the file position that reads at the current
// position go on from (kept here, so that a read needs no seek), and its read-ahead.
struct OpenFile {
  int descriptor = -1;
  std::int64_t position = 0;
  ReadAhead ahead;
};

std::string& OpenRefusal() {
  static std::string refusal;
  return refusal;
}

HandleTable<OpenFile>& Handles() {
  static HandleTable<OpenFile> table;
  return table;
}

std::int16_t ECodeOfErrno() { return ECodeOf(DosErrorOf(errno)); }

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

}  // namespace

std::int16_t OpenHostHandle(const std::string& dos_path, FileAccess access,
                            std::int16_t /*access_mode*/, std::uint16_t& handle) {
  OpenRefusal().clear();
  const std::string host_path = HostPathOf(dos_path);
  if (host_path.empty()) return ECodeOf(kInvalidDrive);
  // Only a regular file is opened: a device such as /dev/zero as a user file would be read
  // for ever, and a FIFO waited on. A directory is access denied (EISDIR), as DOS answers.
  struct stat status {};
  WalkFailure failure;
  const int descriptor =
      OpenUnderLinkRule(host_path, OpenFlagsOf(access), EntryKind::kRegularFile, status, failure);
  if (descriptor < 0) {
    if (!failure.refusal.empty()) OpenRefusal() = failure.Reason(host_path);
    return ECodeOf(DosErrorOfOpen(failure.error, host_path));
  }
  if (std::optional<std::uint16_t> added = Handles().Add(OpenFile{descriptor, 0, {}})) {
    handle = *added;
    return 0;
  }
  close(descriptor);
  return ECodeOf(kTooManyOpenFiles);
}

std::string LastHostOpenRefusal() { return OpenRefusal(); }

int CloseHostHandle(std::uint16_t handle) {
  OpenFile* open_file = Handles().Find(handle);
  if (!open_file) return kInvalidHandle;
  const int descriptor = open_file->descriptor;
  Handles().Remove(handle);
  return close(descriptor) == 0 ? 0 : DosErrorOf(errno);
}

bool HostHandleIsOpen(std::uint16_t handle) { return Handles().Find(handle) != nullptr; }

std::int16_t ReadHostHandle(std::uint16_t handle, std::int64_t position, char* bytes,
                            std::size_t count, std::int32_t& got) {
  OpenFile* const found = Handles().Find(handle);
  if (!found) return ECodeOf(kInvalidHandle);
  OpenFile& open_file = *found;
  if (position != 0) open_file.position = position;
  // The handle keeps its own position, so a read at the current position needs no seek.
  const ssize_t bytes_read =
      ReadThrough(open_file.descriptor, open_file.ahead, bytes, count, open_file.position);
  if (bytes_read < 0) return ECodeOfErrno();
  open_file.position += bytes_read;
  got = static_cast<std::int32_t>(bytes_read);
  return 0;
}

std::int16_t RewindHostHandle(std::uint16_t handle, std::int64_t& size) {
  OpenFile* const found = Handles().Find(handle);
  if (!found) return ECodeOf(kInvalidHandle);
  OpenFile& open_file = *found;
  const off_t end = lseek(open_file.descriptor, 0, SEEK_END);
  if (end < 0) return ECodeOfErrno();
  size = end;
  open_file.position = 0;
  ForgetReadAhead(open_file.ahead);
  return 0;
}

}  // namespace natalgen::dos
