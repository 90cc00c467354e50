#include "host/posix/read_ahead.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace natalgen::dos {

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

// One read at the position, taken again when a signal cut it short.
ssize_t ReadAt(int descriptor, char* destination, std::size_t wanted, std::int64_t position) {
  ssize_t got;
  do {
    got = pread(descriptor, destination, wanted, position);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool BlockHolds(const ReadAhead& ahead, std::int64_t position, std::size_t wanted) {
  if (position < ahead.start || wanted > ahead.bytes) return false;
  return static_cast<std::uint64_t>(position - ahead.start) <= ahead.bytes - wanted;
}

// Fills the block from position with whole requests of `wanted` bytes, so that a block
// ends where a request does; false when the file did not deliver the first request.
bool FillBlock(int descriptor, ReadAhead& ahead, std::size_t wanted, std::int64_t position) {
  if (ahead.block.empty()) ahead.block.resize(kBlockBytes);
  const std::size_t size = kBlockBytes / wanted * wanted;
  const ssize_t got = ReadAt(descriptor, ahead.block.data(), size, position);
  ahead.start = position;
  ahead.bytes = got > 0 ? static_cast<std::size_t>(got) : 0;
  return ahead.bytes >= wanted;
}

}  // namespace

ssize_t ReadThrough(int descriptor, ReadAhead& ahead, char* destination, std::size_t wanted,
                    std::int64_t position) {
  ssize_t got = -1;
  const bool sequential = position == ahead.next;
  if (wanted > 0 && BlockHolds(ahead, position, wanted)) {
    got = static_cast<ssize_t>(wanted);
  } else if (sequential && wanted > 0 && wanted <= kBlockBytes / 2 &&
             FillBlock(descriptor, ahead, wanted, position)) {
    got = static_cast<ssize_t>(wanted);
  }
  if (got >= 0) {
    std::memcpy(destination, ahead.block.data() + (position - ahead.start), wanted);
  } else {
    // What the block cannot serve, a block cut short included (at the end of the file, or
    // by a file that grows while it is read), is read from the file itself before it is
    // believed.
    got = ReadAt(descriptor, destination, wanted, position);
  }
  if (got >= 0) ahead.next = position + got;
  return got;
}

void ForgetReadAhead(ReadAhead& ahead) {
  ahead.bytes = 0;
  ahead.next = -1;
}

}  // namespace natalgen::dos
