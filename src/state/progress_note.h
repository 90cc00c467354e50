#pragma once
// One value of the progress display, not yet on the screen while pending: its text, then
// blanks up to count cells.

#include <array>
#include <cstddef>
#include <cstdint>

namespace natalgen {

// The fields of the values, in the order of the rows.
enum ProgressField : std::size_t {
  kRecordField,
  kNameField,
  kTownField,
  kAliasField,
  kBirthdayField,
};
inline constexpr std::size_t kProgressFields = kBirthdayField + 1;

struct ProgressNote {
  bool pending = false;
  std::uint8_t size = 0;
  std::uint8_t count = 0;
  std::array<char, 80> text{};
};

}  // namespace natalgen
