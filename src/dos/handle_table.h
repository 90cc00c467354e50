#pragma once
// DOS file handles for host file descriptors. Handles start at 5, behind the five that
// DOS keeps for its standard devices, so a handle is never 0.

#include <cstdint>
#include <optional>

namespace natalgen::dos {

// A new handle for the descriptor; none when the 16-bit handles are used up.
std::optional<std::uint16_t> AddHandle(int descriptor);

// The descriptor behind an open handle.
std::optional<int> DescriptorOf(std::uint16_t handle);

// Forgets the handle; false when it was not open.
bool RemoveHandle(std::uint16_t handle);

}  // namespace natalgen::dos
