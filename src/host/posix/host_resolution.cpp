#include "host/posix/host_resolution.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dos/drive_map.h"
#include "dos/host_paths.h"
#include "dos/name_matching.h"
#include "host/posix/directory_listing.h"

namespace natalgen::dos {

namespace {

std::optional<PathComponents> DriveRoot(int drive) {
  if (drive < 0 || drive >= 26) return std::nullopt;
  const std::optional<std::string>& directory =
      ActiveDriveMap().directories[static_cast<std::size_t>(drive)];
  if (!directory) return std::nullopt;
  return ParseHostPath(*directory).components;
}

DriveRoots RealDriveRoots() {
  DriveRoots roots;
  for (std::size_t drive = 0; drive < roots.size(); ++drive) {
    roots[drive] = RealDriveRoot(static_cast<int>(drive));
  }
  return roots;
}

// The current directory of a drive: the process's one when the drive holds it, as DOS
// keeps one per drive; its root otherwise.
std::optional<PathComponents> DriveCurrentDirectory(int drive) {
  std::optional<PathComponents> root = DriveRoot(drive);
  if (!root) return std::nullopt;
  std::optional<PathComponents> current = HostCurrentDirectory();
  std::optional<PathComponents> real_root = RealDriveRoot(drive);
  if (current && PartBelow(*current, *real_root)) return current;
  return root;
}

bool EntryExists(const std::string& host_path) {
  struct stat status {};
  return lstat(host_path.c_str(), &status) == 0;
}

}  // namespace

std::optional<PathComponents> HostCurrentDirectory() {
  std::string buffer(PATH_MAX, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  // Every name is handed to the host whole, and a name this long is refused: a directory
  // that only such a name reaches cannot be used.
  if (std::strlen(buffer.c_str()) >= PATH_MAX) return std::nullopt;
  return ParseHostPath(buffer.c_str()).components;
}

std::optional<PathComponents> RealPathOf(const std::string& host_path) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(host_path.c_str(), nullptr),
                                                   &std::free);
  if (!real) return std::nullopt;
  return ParseHostPath(real.get()).components;
}

std::optional<PathComponents> RealDriveRoot(int drive) {
  std::optional<PathComponents> root = DriveRoot(drive);
  if (!root) return std::nullopt;
  std::optional<PathComponents> real = RealPathOf(JoinHostPath(*root));
  return real ? real : root;
}

std::optional<DosLocation> LocateHostDirectory(const PathComponents& directory) {
  return LocateOnDrives(directory, RealDriveRoots());
}

std::optional<PathComponents> StartOf(const PathParts& parts) {
  switch (parts.start) {
    case PathStart::kHostRoot:
      return PathComponents{};
    case PathStart::kDriveRoot:
      return DriveRoot(parts.drive);
    case PathStart::kDriveCurrent:
      return DriveCurrentDirectory(parts.drive);
    case PathStart::kCurrentDriveRoot: {
      std::optional<PathComponents> current = HostCurrentDirectory();
      std::optional<DosLocation> location = current ? LocateHostDirectory(*current) : std::nullopt;
      if (!location) return std::nullopt;
      return DriveRoot(location->drive);
    }
    case PathStart::kCurrentDirectory:
      return HostCurrentDirectory();
  }
  return std::nullopt;
}

// How far ".." may climb from a directory: as on DOS, to the root of the drive it lies on
// (the drive's directory as mapped or with its links followed), never above.
std::size_t ClimbRoom(const PathComponents& start) {
  DriveRoots mapped;
  for (std::size_t drive = 0; drive < mapped.size(); ++drive) {
    mapped[drive] = DriveRoot(static_cast<int>(drive));
  }
  std::size_t room = start.size();
  for (const auto& location : {LocateHostDirectory(start), LocateOnDrives(start, mapped)}) {
    if (location) room = std::min(room, location->rest.size());
  }
  return room;
}

PathComponents ResolveFrom(const PathComponents& start, const PathParts& parts) {
  PathParts climb = parts;
  climb.components.clear();
  if (parts.start != PathStart::kHostRoot && parts.parents > 0) {
    climb.parents =
        static_cast<int>(std::min(static_cast<std::size_t>(parts.parents), ClimbRoom(start)));
  }
  PathComponents resolved = Descend(start, climb);
  bool missing = false;
  for (const std::string& component : parts.components) {
    // Below a component that matches nothing there is nothing to look at.
    if (missing) {
      resolved.push_back(component);
      continue;
    }
    // The exact spelling wins, so a directory is read only when that spelling is absent.
    resolved.push_back(component);
    if (EntryExists(JoinHostPath(resolved))) continue;
    resolved.pop_back();
    std::optional<std::string> entry =
        ChooseEntry(component, DirectoryEntries(JoinHostPath(resolved)));
    missing = !entry;
    resolved.push_back(entry ? *entry : component);
  }
  return resolved;
}

}  // namespace natalgen::dos
