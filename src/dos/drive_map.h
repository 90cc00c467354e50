#pragma once
// DOS drive letters mapped to host directories, from NATALGEN_DRIVES
// ("C=/srv/dosbox/c;D=/mnt/bbs"). Z: is the host root unless the map names Z;
// an unset or empty variable also makes C: the host root.

#include <array>
#include <optional>
#include <string>

namespace natalgen::dos {

struct DriveMap {
  std::array<std::optional<std::string>, 26> directories;  // index 0 = A:
};

// Parses a NATALGEN_DRIVES value (nullptr when unset). On a malformed entry returns
// false and says what is wrong with which entry in error.
bool ParseDriveMap(const char* value, DriveMap& map, std::string& error);

// The drive map the DOS services use from now on.
void UseDriveMap(const DriveMap& map);
const DriveMap& ActiveDriveMap();

}  // namespace natalgen::dos
