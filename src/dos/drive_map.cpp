#include "dos/drive_map.h"

namespace natalgen::dos {

namespace {
DriveMap& Active() {
  static DriveMap map;
  return map;
}
}  // namespace

bool ParseDriveMap(const char*, DriveMap& map, std::string&) {
  map = DriveMap{};
  map.directories[2] = "/";
  map.directories[25] = "/";
  return true;
}

void UseDriveMap(const DriveMap& map) { Active() = map; }
const DriveMap& ActiveDriveMap() { return Active(); }

}  // namespace natalgen::dos
