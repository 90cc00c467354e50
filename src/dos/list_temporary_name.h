#pragma once
// The name of the file a list is built in beside it: "." and the list's name and ".", then
// six letters or digits. Both hosts make it so, and a later run knows one left behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace natalgen::dos {

// The longest name a host's directory takes, in bytes (UTF-8 on Windows).
inline constexpr std::size_t kLongestHostName = 255;

// A fresh temporary name for the list called list, its letters drawn from random; the
// list's name is cut where the whole would be longer than a host's name may be.
std::string TemporaryListName(std::string_view list, std::uint64_t random);

// Whether name is one of those names of list's; ignoring_case for a host whose names answer
// to any case.
bool IsTemporaryListName(std::string_view name, std::string_view list, bool ignoring_case);

}  // namespace natalgen::dos
