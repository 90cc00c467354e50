/*
 * Closes a descriptor with its owner, and repeats write until every byte is taken or an error ends
 * it.
 */
#include "host/posix/descriptor_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace natalgen::host {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  // Without this test, self-assignment would close the descriptor and still keep its number.
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) close(fd_);
}

int Descriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int WriteAll(int descriptor, std::string_view bytes, WhenFull when_full) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if ((errno == EAGAIN || errno == EWOULDBLOCK) && when_full == WhenFull::kWaitForReader) {
      pollfd output{descriptor, POLLOUT, 0};
      // The result is not needed: if a signal cuts the wait short, the loop just tries write
      // again.
      poll(&output, 1, -1);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

}  // namespace natalgen::host
