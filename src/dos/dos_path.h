#pragma once
// Path texts taken apart without touching the disk: where a path starts, and its
// components with "." and ".." worked out. The host look-ups come afterwards.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "dos/ascii_text.h"

namespace natalgen::dos {

using PathComponents = std::vector<std::string>;

enum class PathStart {
  kHostRoot,          // "/srv/bbs"
  kDriveRoot,         // "D:\DIR"
  kDriveCurrent,      // "D:DIR", the current directory of drive D
  kCurrentDriveRoot,  // "\DIR"
  kCurrentDirectory,  // "DIR"
};

struct PathParts {
  PathStart start = PathStart::kCurrentDirectory;
  int drive = -1;   // 0 = A: for the two drive starts
  int parents = 0;  // ".." that climb above a relative start
  PathComponents components;
  bool closing_separator = false;
};

// A drive's letter, as "C:" begins a path with it.
template <typename Char>
constexpr bool IsDriveLetter(Char c) {
  return IsAsciiLetter(c);
}

// Whether a path text begins with a drive: a letter and a colon.
template <typename Char>
constexpr bool StartsWithDrive(std::basic_string_view<Char> text) {
  return text.size() >= 2 && text[1] == ':' && IsDriveLetter(text[0]);
}

// The one rule by which every path text is split, DOS's and both hosts': any of the
// separators splits, "." and empty parts go, ".." takes away the component before it.
// A ".." with none before it is counted in *above, or dropped where above is null (at a
// root). True when the text ends with a separator.
template <typename Char>
bool AddPathComponents(std::basic_string_view<Char> text, std::basic_string_view<Char> separators,
                       std::vector<std::basic_string<Char>>& components, int* above) {
  // A plain test for the one or two separators, which a search along the path makes for
  // every character of each of its elements on every attempt.
  const auto is_separator = [&](Char c) {
    return std::find(separators.begin(), separators.end(), c) != separators.end();
  };
  const Char dot = '.';
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = begin;
    while (end < text.size() && !is_separator(text[end])) ++end;
    const std::basic_string_view<Char> component = text.substr(begin, end - begin);
    if (component.size() == 2 && component[0] == dot && component[1] == dot) {
      if (!components.empty()) {
        components.pop_back();
      } else if (above != nullptr) {
        ++*above;
      }
    } else if (!component.empty() && !(component.size() == 1 && component[0] == dot)) {
      components.emplace_back(component);
    }
    begin = end + 1;
  }
  return !text.empty() && is_separator(text.back());
}

// The text of a name handed to a DOS service: everything before its first NUL.
std::string_view NameText(std::string_view name);

// A DOS path: "\" and "/" both separate; one beginning with "/" is a host path.
PathParts ParseDosPath(std::string_view text);

// A host path: only "/" separates; a relative one starts at the current directory.
PathParts ParseHostPath(std::string_view text);

std::string JoinHostPath(const PathComponents& components);

// Where a host directory lies in DOS terms.
struct DosLocation {
  int drive = 0;        // 0 = A:
  PathComponents rest;  // below the drive's directory
};

// "C:\SRV\BBS", with a closing "\" when asked for; the root is always "C:\".
std::string DosDirectoryText(const DosLocation& location, bool closing_separator);

// Components joined by "\", as the current-directory query reports them.
std::string JoinDosComponents(const PathComponents& components);

// Writes the text and a NUL at the start of the buffer, which grows when it is too short.
void PutDirectoryText(std::string& buffer, std::string_view text);

}  // namespace natalgen::dos
