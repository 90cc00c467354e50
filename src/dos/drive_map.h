#pragma once
// DOS drive letters mapped to host directories, from NATALGEN_DRIVES
// ("C=/srv/dosbox/c;D=/mnt/bbs"), with the drives the host supplies where the variable
// says nothing.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace natalgen::dos {

struct DriveMap {
  std::array<std::optional<std::string>, 26> directories;  // index 0 = A:
};

// The drives a host supplies where NATALGEN_DRIVES says nothing.
struct DriveDefaults {
  DriveMap unset;  // the whole map when the variable is unset or empty
  DriveMap kept;   // drives a given map keeps unless it names them
};

// The host's own spelling of an absolute directory named in the map ("." and ".." worked
// out, no closing separator), or an empty text when the text names none; each host's, in
// src/host/<host>/drive_map.cpp.
std::string AbsoluteHostDirectory(std::string_view text);

// Parses a NATALGEN_DRIVES value (nullptr when unset) over the host's defaults. On a
// malformed entry returns false and says what is wrong with which entry in error.
bool ParseDriveMap(const char* value, const DriveDefaults& defaults, DriveMap& map,
                   std::string& error);

// The drive map the DOS services use from now on (none until a run chooses one).
void UseDriveMap(const DriveMap& map);
const DriveMap& ActiveDriveMap();

}  // namespace natalgen::dos
