#pragma once
// The host's side of the directory queries: counting the entries a DOS name matches, the
// host's search path and its current directory. The queries' own rules come first, in
// directory_queries.cpp; each host gives only these calls.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dos/dos_path.h"

namespace natalgen::dos {

// DOS attribute bits that a search must ask for to find such an entry.
inline constexpr std::int16_t kHiddenAttribute = 0x02;
inline constexpr std::int16_t kSystemAttribute = 0x04;
inline constexpr std::int16_t kDirectoryAttribute = 0x10;
// Everything but volume labels.
inline constexpr std::int16_t kEveryEntry = 0xF7;

// How many entries match the last component of the DOS name, in the directory its other
// components name, with no attribute bit outside attributes; 0 on any failure.
std::int32_t CountHostEntries(const PathParts& name, std::int16_t attributes);

// The DOS directory text of the first directory along the host's search path that holds
// the relative name; none when none does.
std::optional<std::string> DirectoryAlongSearchPath(const PathParts& name, std::int16_t attributes);

// The drive of the host's current directory (1 = A:); 0 when no drive holds it.
int CurrentDrive();

// ECode of putting the drive's part of the current directory (1 = A:) into buffer as a
// directory text (empty when the current directory lies elsewhere).
std::int16_t PutCurrentDirectory(int drive, std::string& buffer);

// The first answer visit gives for the elements of a search path, in order. An empty
// element ends the search.
template <typename Char, typename Visit>
std::optional<std::string> FirstAlongPath(std::basic_string_view<Char> path, Char separator,
                                          Visit visit) {
  for (std::size_t begin = 0;;) {
    const std::size_t end = std::min(path.find(separator, begin), path.size());
    const std::basic_string_view<Char> element = path.substr(begin, end - begin);
    if (element.empty()) return std::nullopt;
    if (std::optional<std::string> found = visit(element)) return found;
    if (end == path.size()) return std::nullopt;
    begin = end + 1;
  }
}

}  // namespace natalgen::dos
