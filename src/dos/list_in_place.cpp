/*
 * Drives the host's steps in a fixed order, with one block carrying the bytes from the finished
 * list to the target.
 */
#include "dos/list_in_place.h"

#include <vector>

#include "dos/replacement_file.h"

namespace natalgen::dos {

void WriteListInPlace(InPlaceSteps& steps, std::int64_t old_size, std::int64_t size) {
  steps.ReserveRoom(old_size, size);
  std::vector<char> block(ReplacementFile::kWriteBlock);
  for (std::int64_t done = 0; done < size;) {
    const std::size_t got = steps.ReadList(done, block);
    steps.WriteTarget(done, std::string_view(block.data(), got));
    // A short read only shortens this round; a read of 0 would loop for ever.
    done += static_cast<std::int64_t>(got);
  }
  steps.EndAndFlushTarget(size);
}

}  // namespace natalgen::dos
