#pragma once
// Path texts taken apart without touching the disk: where a path starts, and its
// components with "." and ".." worked out. The host look-ups come afterwards.

#include <string>
#include <string_view>
#include <vector>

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
