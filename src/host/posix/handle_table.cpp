/*
 * Keeps the open files in one process-wide vector, giving each new descriptor the lowest free
 * slot. Removing a handle frees its slot for reuse but does not close the descriptor. A pointer
 * from OpenFileOf is good only until AddHandle next grows the vector.
 */
#include "host/posix/handle_table.h"

#include <vector>

namespace natalgen::dos {

namespace {

constexpr std::uint16_t kFirstHandle = 5;

// The open file per handle, indexed from the first handle; a free slot has no descriptor.
std::vector<OpenFile>& Table() {
  static std::vector<OpenFile> table;
  return table;
}

}  // namespace

std::optional<std::uint16_t> AddHandle(int descriptor) {
  std::vector<OpenFile>& table = Table();
  std::size_t index = 0;
  while (index < table.size() && table[index].descriptor >= 0) ++index;
  // Index 65530 gives the last handle, 65535.
  if (index + kFirstHandle > UINT16_MAX) return std::nullopt;
  if (index == table.size()) table.emplace_back();
  table[index] = OpenFile{descriptor, 0, {}};
  return static_cast<std::uint16_t>(index + kFirstHandle);
}

OpenFile* OpenFileOf(std::uint16_t handle) {
  std::vector<OpenFile>& table = Table();
  // Handle 4 would give -1, which passes the second test, so the first is needed.
  if (handle < kFirstHandle || handle - kFirstHandle >= static_cast<int>(table.size())) {
    return nullptr;
  }
  OpenFile& slot = table[handle - kFirstHandle];
  return slot.descriptor < 0 ? nullptr : &slot;
}

bool RemoveHandle(std::uint16_t handle) {
  OpenFile* open_file = OpenFileOf(handle);
  if (!open_file) return false;
  *open_file = OpenFile{};
  return true;
}

}  // namespace natalgen::dos
