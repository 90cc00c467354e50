#pragma once
// Read-ahead for a handle that is read in sequence, as a DOS disk cache would give: a read
// that begins where the last one ended fetches a block of about 64 KiB in one piece, and
// later reads that lie wholly inside the block are served from memory. Bytes the block
// does not hold always come from the file itself.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dos/host_file.h"

namespace natalgen::dos {

struct ReadAhead {
  std::vector<char> block;  // allocated at the first sequential read
  std::int64_t start = 0;   // the file offset of block[0]
  std::size_t bytes = 0;    // how much of block holds the file's bytes
  std::int64_t next = -1;   // where the last read ended; -1 before the first
};

// ECode of reading up to `wanted` bytes at `position` of the file into `destination`; got
// is the number read.
std::int16_t ReadThrough(HostFile& file, ReadAhead& ahead, char* destination, std::size_t wanted,
                         std::int64_t position, std::size_t& got);

// Drops the block, so that the next reads look at the file afresh.
void ForgetReadAhead(ReadAhead& ahead);

}  // namespace natalgen::dos
