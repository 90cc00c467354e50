// The room of a list written in place, reserved by the file system or, where it cannot be
// and the C library may not read the target, looked at.
#include "host/posix/room_reservation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/replacement_file.h"
#include "dos/text_file.h"

namespace natalgen::host {

namespace {

// A file system that has no way to reserve room answers so.
bool NoReservation(int error) { return error == EOPNOTSUPP || error == EINVAL; }

// Empty when the file system has room for more bytes, else the reason it has not.
std::string FreeRoomFor(int fd, off_t more) {
  struct statvfs room {};
  if (fstatvfs(fd, &room) != 0) return std::strerror(errno);
  const auto free = static_cast<unsigned long long>(room.f_bavail) * room.f_frsize;
  if (more <= 0 || static_cast<unsigned long long>(more) <= free) return {};
  return dos::NoRoomForList(more, free);
}

}  // namespace

void ReserveRoom(int fd, bool readable, off_t old_size, off_t size, const std::string& host_path) {
  if (size <= 0) return;
  // Without read access the C library's stand-in for a missing reservation fails, so the
  // system's own call is asked.
  int error =
      readable ? posix_fallocate(fd, 0, size) : (fallocate(fd, 0, 0, size) == 0 ? 0 : errno);
  if (error == 0) return;
  if (NoReservation(error)) {
    const std::string why = FreeRoomFor(fd, size - old_size);
    if (why.empty()) return;
    dos::ThrowFileFailure(dos::FileFailure::kInputOutput, "write", host_path, why);
  }
  // Only room past the old end can have been added: it is taken back.
  struct stat now {};
  if (fstat(fd, &now) == 0 && now.st_size > old_size && ftruncate(fd, old_size) != 0) {
    error = errno;
  }
  dos::ThrowFileFailure(dos::FileFailure::kInputOutput, "write", host_path, std::strerror(error));
}

}  // namespace natalgen::host
