#include "dos/read_ahead.h"

#include <cstring>

namespace natalgen::dos {

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

bool BlockHolds(const ReadAhead& ahead, std::int64_t position, std::size_t wanted) {
  if (position < ahead.start || wanted > ahead.bytes) return false;
  return static_cast<std::uint64_t>(position - ahead.start) <= ahead.bytes - wanted;
}

// Fills the block from position with whole requests of `wanted` bytes, so that a block
// ends where a request does; false when the file did not deliver the first request.
bool FillBlock(HostFile& file, ReadAhead& ahead, std::size_t wanted, std::int64_t position) {
  if (ahead.block.empty()) ahead.block.resize(kBlockBytes);
  const std::size_t size = kBlockBytes / wanted * wanted;
  std::size_t got = 0;
  const std::int16_t ecode = file.ReadAt(position, ahead.block.data(), size, got);
  ahead.start = position;
  ahead.bytes = ecode == 0 ? got : 0;
  return ahead.bytes >= wanted;
}

}  // namespace

std::int16_t ReadThrough(HostFile& file, ReadAhead& ahead, char* destination, std::size_t wanted,
                         std::int64_t position, std::size_t& got) {
  std::int16_t ecode = 0;
  const bool sequential = position == ahead.next;
  if (wanted > 0 &&
      (BlockHolds(ahead, position, wanted) ||
       (sequential && wanted <= kBlockBytes / 2 && FillBlock(file, ahead, wanted, position)))) {
    std::memcpy(destination, ahead.block.data() + (position - ahead.start), wanted);
    got = wanted;
  } else {
    // What the block cannot serve, a block cut short included (at the end of the file, or
    // by a file that grows while it is read), is read from the file itself before it is
    // believed.
    ecode = file.ReadAt(position, destination, wanted, got);
  }
  if (ecode == 0) ahead.next = position + static_cast<std::int64_t>(got);
  return ecode;
}

void ForgetReadAhead(ReadAhead& ahead) {
  ahead.bytes = 0;
  ahead.next = -1;
}

}  // namespace natalgen::dos
