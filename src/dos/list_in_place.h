#pragma once
// A finished list written over the old one in place, by the same steps on every host: the
// room past the old end taken first, so that a full disk fails while the old list is
// still whole; the list's bytes from the start, a block at a time; the file's new end; the
// file flushed to the disk. A host gives each step, and throws TextFileError where one
// fails.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace natalgen::dos {

class InPlaceSteps {
 public:
  virtual ~InPlaceSteps() = default;
  // Room for size bytes in the target of old_size bytes.
  virtual void ReserveRoom(std::int64_t old_size, std::int64_t size) = 0;
  // Bytes of the finished list from offset at into block: how many, never 0.
  virtual std::size_t ReadList(std::int64_t at, std::span<char> block) = 0;
  // All of bytes into the target at offset at.
  virtual void WriteTarget(std::int64_t at, std::string_view bytes) = 0;
  // The target's end at size, and the target on the disk.
  virtual void EndAndFlushTarget(std::int64_t size) = 0;
};

// Writes the finished list of size bytes over the target of old_size bytes.
void WriteListInPlace(InPlaceSteps& steps, std::int64_t old_size, std::int64_t size);

}  // namespace natalgen::dos
