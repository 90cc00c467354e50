/*
 * Maps 16-bit handles to host descriptors through one process-wide vector, where handle 5 is index
 * 0. Adding takes the lowest free slot, and removing only marks a slot free, so other handles keep
 * their numbers. The descriptors are stored as numbers, not opened or closed here.
 */
#include "dos/handle_table.h"

#include <vector>

namespace natalgen::dos {

namespace {

constexpr std::uint16_t kFirstHandle = 5;
constexpr int kFree = -1;

// Descriptor per handle, indexed from the first handle.
std::vector<int>& Table() {
  static std::vector<int> table;
  return table;
}

int* SlotOf(std::uint16_t handle) {
  std::vector<int>& table = Table();
  if (handle < kFirstHandle || handle - kFirstHandle >= static_cast<int>(table.size())) {
    return nullptr;
  }
  int& slot = table[handle - kFirstHandle];
  // A freed slot and a handle out of range look alike to callers.
  return slot == kFree ? nullptr : &slot;
}

}  // namespace

std::optional<std::uint16_t> AddHandle(int descriptor) {
  std::vector<int>& table = Table();
  std::size_t index = 0;
  while (index < table.size() && table[index] != kFree) ++index;
  // Index 65530 gives the last handle, 65535; the next is refused before the table grows.
  if (index + kFirstHandle > UINT16_MAX) return std::nullopt;
  if (index == table.size()) table.push_back(kFree);
  table[index] = descriptor;
  return static_cast<std::uint16_t>(index + kFirstHandle);
}

std::optional<int> DescriptorOf(std::uint16_t handle) {
  const int* slot = SlotOf(handle);
  if (!slot) return std::nullopt;
  return *slot;
}

bool RemoveHandle(std::uint16_t handle) {
  int* slot = SlotOf(handle);
  if (!slot) return false;
  *slot = kFree;
  return true;
}

}  // namespace natalgen::dos
