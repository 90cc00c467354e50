#pragma once
// DOS file handles over a host's open files. Handles start at 5, behind the five that DOS
// keeps for its standard devices, so a handle is never 0; a closed handle's number is
// given out again, as DOS does.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace natalgen::dos {

template <typename File>
class HandleTable {
 public:
  // A new handle for the file; none when the 16-bit handles are used up.
  std::optional<std::uint16_t> Add(File file) {
    std::size_t index = 0;
    while (index < slots_.size() && slots_[index]) ++index;
    if (index + kFirstHandle > UINT16_MAX) return std::nullopt;
    if (index == slots_.size()) slots_.emplace_back();
    slots_[index].emplace(std::move(file));
    return static_cast<std::uint16_t>(index + kFirstHandle);
  }

  // The file behind a handle; nullptr when the handle is not open.
  File* Find(std::uint16_t handle) {
    if (handle < kFirstHandle) return nullptr;
    const auto index = static_cast<std::size_t>(handle - kFirstHandle);
    if (index >= slots_.size() || !slots_[index]) return nullptr;
    return &*slots_[index];
  }

  // Forgets the handle; false when it was not open.
  bool Remove(std::uint16_t handle) {
    if (!Find(handle)) return false;
    slots_[static_cast<std::size_t>(handle - kFirstHandle)].reset();
    return true;
  }

 private:
  static constexpr std::uint16_t kFirstHandle = 5;
  std::vector<std::optional<File>> slots_;
};

}  // namespace natalgen::dos
