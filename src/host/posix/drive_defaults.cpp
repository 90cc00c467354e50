#include "host/posix/drive_defaults.h"

#include <initializer_list>

#include "dos/dos_path.h"

namespace natalgen::dos {

namespace {

constexpr int kDriveC = 2;
constexpr int kDriveZ = 25;

DriveMap RootOn(std::initializer_list<int> drives) {
  DriveMap map;
  for (int drive : drives) map.directories[static_cast<std::size_t>(drive)].emplace(1, '/');
  return map;
}

// A directory from the root, with "." and ".." worked out and no closing "/".
std::string AbsoluteDirectory(std::string_view text) {
  if (text.empty() || text.front() != '/') return {};
  return JoinHostPath(ParseHostPath(text).components);
}

}  // namespace

DriveDefaults PosixDriveDefaults() {
  return {RootOn({kDriveC, kDriveZ}), RootOn({kDriveZ}), AbsoluteDirectory};
}

}  // namespace natalgen::dos
