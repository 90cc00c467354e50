#include "host/posix/descriptor_io.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace natalgen::dos {

int OpenHostFile(const std::string& host_path, int flags, struct stat& status) {
  const int all_flags = flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // The mode counts only where the file may be created.
  const int descriptor = (flags & O_CREAT) != 0 ? open(host_path.c_str(), all_flags, 0666)
                                                : open(host_path.c_str(), all_flags);
  if (descriptor < 0) return -1;
  status = {};
  if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error_number = S_ISDIR(status.st_mode) ? EISDIR : errno;
    close(descriptor);
    errno = error_number;
    return -1;
  }
  return descriptor;
}

int WriteAll(int descriptor, std::string_view bytes, WhenFull when_full) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if ((errno == EAGAIN || errno == EWOULDBLOCK) && when_full == WhenFull::kWaitForReader) {
      pollfd output{descriptor, POLLOUT, 0};
      poll(&output, 1, -1);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

}  // namespace natalgen::dos
