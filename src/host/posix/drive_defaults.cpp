#include "host/posix/drive_defaults.h"

#include <initializer_list>

namespace natalgen::dos {

namespace {

constexpr int kDriveC = 2;
constexpr int kDriveZ = 25;

DriveMap RootOn(std::initializer_list<int> drives) {
  DriveMap map;
  for (int drive : drives) map.directories[static_cast<std::size_t>(drive)].emplace(1, '/');
  return map;
}

}  // namespace

DriveDefaults PosixDriveDefaults() { return {RootOn({kDriveC, kDriveZ}), RootOn({kDriveZ})}; }

}  // namespace natalgen::dos
