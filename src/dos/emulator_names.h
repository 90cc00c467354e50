#pragma once
// The short names a DOS emulator's host-directory drive shows (DOSBox 0.74's own rule): a
// host name that is no DOS name is seen as its first letters in capitals, "~" and a number
// ("Wildcat Users" as WILDCA~1), numbered in the host's listing order. A board set up
// inside the emulator names such files and directories by those aliases.

#include <string>
#include <string_view>
#include <vector>

namespace natalgen::dos {

// The short name of each entry of a directory, given in the host's listing order (without
// "." and ".."), as the emulator makes them.
std::vector<std::string> EmulatorShortNames(const std::vector<std::string>& listing);

// Whether a DOS name component has the form of such an alias (a "~" in it).
bool LooksLikeShortAlias(std::string_view component);

}  // namespace natalgen::dos
