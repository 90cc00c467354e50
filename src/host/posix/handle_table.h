#pragma once
// DOS file handles for host file descriptors. Handles start at 5, behind the five that
// DOS keeps for its standard devices, so a handle is never 0.

#include <cstdint>
#include <optional>

#include "host/posix/read_ahead.h"

namespace natalgen::dos {

// What a handle stands for: the descriptor, the file position that reads at the current
// position go on from (kept here, so that a read needs no seek), and its read-ahead.
struct OpenFile {
  int descriptor = -1;
  std::int64_t position = 0;
  ReadAhead ahead;
};

// A new handle for the descriptor, positioned at the start; none when the 16-bit handles
// are used up.
std::optional<std::uint16_t> AddHandle(int descriptor);

// The open file behind a handle; nullptr when the handle is not open.
OpenFile* OpenFileOf(std::uint16_t handle);

// Forgets the handle; false when it was not open.
bool RemoveHandle(std::uint16_t handle);

}  // namespace natalgen::dos
