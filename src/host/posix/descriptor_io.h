#pragma once
// What every host file has through a descriptor: an owner that closes it, and the
// system handed all of a write.

#include <sys/types.h>

#include <climits>
#include <string_view>

// The build asks for 64-bit file offsets (_FILE_OFFSET_BITS=64): with fewer, a user file of
// 2 GiB or more could not be opened, measured or read to its end.
static_assert(sizeof(off_t) * CHAR_BIT == 64, "off_t must have 64 bits");

namespace natalgen::host {

// A descriptor that is closed with its holder.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  ~Descriptor();
  int get() const { return fd_; }
  int Release();

 private:
  int fd_ = -1;
};

// What WriteAll does when a non-blocking descriptor takes no more (EAGAIN).
enum class WhenFull {
  // Fails with EAGAIN at once. A regular file has no reader to make room: it refuses a
  // write only under a lock someone else holds, for as long as they like.
  kFail,
  // Waits until the reader takes more: for standard output, whose reader is whoever
  // started the run.
  kWaitForReader,
};

// Writes all of bytes, going on after a signal: 0, or the errno of the write that failed.
int WriteAll(int descriptor, std::string_view bytes, WhenFull when_full);

}  // namespace natalgen::host
