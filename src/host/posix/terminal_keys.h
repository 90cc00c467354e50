#pragma once
// Where one key ends in the bytes a terminal sends: an arrow or function key arrives as an
// escape sequence of several bytes, a letter beyond ASCII as several UTF-8 bytes, and
// either counts as one key.

#include <cstddef>
#include <string_view>

namespace natalgen::host {

// The length of the key at the front of bytes, or 0 while its bytes are not all there.
// bytes is never empty.
std::size_t KeyLength(std::string_view bytes);

// A key that is still incomplete after this many bytes is taken as it is.
inline constexpr std::size_t kLongestKey = 32;

}  // namespace natalgen::host
