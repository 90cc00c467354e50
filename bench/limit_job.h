#pragma once
// The job-limit program's work without its files: 64 KiB blocks of whole records in,
// name, town, state and birthday of every listed record out as TODAY.BIR lines. Each
// host's bench_limit gives the reads and writes, the flush and the move over the old list.

#include <cstddef>

namespace natalgen::bench {

class LimitFiles {
 public:
  virtual ~LimitFiles() = default;
  // Reads up to size bytes of the user file, fewer only at its end (or on an error).
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // Writes all of the bytes to the new list; false when that failed.
  virtual bool Write(const char* bytes, std::size_t size) = 0;
  // Reads from the start of the user file again.
  virtual bool Rewind() = 0;
};

// The number of records read, or -1 when the user file or the list failed.
long WriteLimitList(LimitFiles& files, bool version3);

}  // namespace natalgen::bench
