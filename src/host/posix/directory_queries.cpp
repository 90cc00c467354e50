// The directories behind the DOS queries: the POSIX file system through the drive map.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/dos_errors.h"
#include "dos/host_directories.h"
#include "dos/name_matching.h"
#include "host/posix/directory_listing.h"
#include "host/posix/host_resolution.h"

namespace natalgen::dos {

namespace {

bool IsDirectory(const std::string& host_path) {
  struct stat status {};
  return stat(host_path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::int32_t CountMatches(const std::string& host_directory, const struct stat& status,
                          std::string_view pattern, bool directories_too) {
  std::int32_t count = 0;
  const DosPattern wanted(pattern);
  for (const std::string& entry : DirectoryEntries(host_directory, status)) {
    if (!wanted.Matches(entry)) continue;
    if (!directories_too && IsDirectory(host_directory + "/" + entry)) continue;
    ++count;
  }
  return count;
}

// The entries matching the name's last component in the directory that its other
// components name below `start`.
std::int32_t CountFrom(const PathComponents& start, PathParts name, bool directories_too) {
  if (name.components.empty() || name.closing_separator) return 0;
  std::string pattern = name.components.back();
  name.components.pop_back();
  const std::string directory = JoinHostPath(ResolveFrom(start, name));
  struct stat status {};
  if (stat(directory.c_str(), &status) != 0) return 0;
  return CountMatches(directory, status, pattern, directories_too);
}

// A directory of the search path as it was looked at: its host path and its status.
struct LookedAt {
  std::string path;
  struct stat status {};
};

// The directory a search-path element names, when it is one. The element as written is
// tried first, with one stat; only a spelling that is not there is matched against the
// directories' entries without regard to case.
std::optional<LookedAt> ElementDirectory(const PathComponents& start, const PathParts& element) {
  LookedAt directory;
  bool found = false;
  if (element.parents == 0) {
    directory.path = JoinHostPath(Descend(start, element));
    found = stat(directory.path.c_str(), &directory.status) == 0;
  }
  if (!found) {
    std::string resolved = JoinHostPath(ResolveFrom(start, element));
    // Resolved to the spelling that was just found missing: nothing more to look at.
    if (resolved == directory.path) return std::nullopt;
    directory.path = std::move(resolved);
    found = stat(directory.path.c_str(), &directory.status) == 0;
  }
  if (!found || !S_ISDIR(directory.status.st_mode)) return std::nullopt;
  return directory;
}

// The entries matching the name in a directory of the search path.
std::int32_t CountIn(const LookedAt& directory, const PathParts& name, bool directories_too) {
  if (name.components.size() == 1 && name.parents == 0 && !name.closing_separator) {
    return CountMatches(directory.path, directory.status, name.components.front(), directories_too);
  }
  return CountFrom(ParseHostPath(directory.path).components, name, directories_too);
}

// A host directory as a DOS directory text; none when no drive holds it.
std::optional<std::string> DosTextOf(const std::string& host_directory, bool closing_separator) {
  std::optional<PathComponents> real = RealPathOf(host_directory);
  std::optional<DosLocation> location = real ? LocateHostDirectory(*real) : std::nullopt;
  if (!location) return std::nullopt;
  return DosDirectoryText(*location, closing_separator);
}

}  // namespace

std::int32_t CountHostEntries(const PathParts& name, std::int16_t attributes) {
  std::optional<PathComponents> start = StartOf(name);
  return start ? CountFrom(*start, name, (attributes & kDirectoryAttribute) != 0) : 0;
}

// The first element of the host search path (only the variable named PATH) whose
// directory holds the name. An element that no drive holds is passed over, and so is a
// directory that an earlier element of this search named already.
std::optional<std::string> DirectoryAlongSearchPath(const PathParts& name,
                                                    std::int16_t attributes) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  const bool directories_too = (attributes & kDirectoryAttribute) != 0;
  std::optional<PathComponents> current = HostCurrentDirectory();
  std::vector<std::pair<dev_t, ino_t>> looked_at;
  return FirstAlongPath(
      std::string_view(path), ':', [&](std::string_view element) -> std::optional<std::string> {
        PathParts parts = ParseHostPath(element);
        std::optional<PathComponents> start =
            parts.start == PathStart::kHostRoot ? PathComponents{} : current;
        std::optional<LookedAt> directory = start ? ElementDirectory(*start, parts) : std::nullopt;
        if (!directory) return std::nullopt;
        const std::pair identity{directory->status.st_dev, directory->status.st_ino};
        if (std::find(looked_at.begin(), looked_at.end(), identity) != looked_at.end()) {
          return std::nullopt;
        }
        looked_at.push_back(identity);
        if (CountIn(*directory, name, directories_too) == 0) return std::nullopt;
        return DosTextOf(directory->path, parts.closing_separator);
      });
}

int CurrentDrive() {
  std::optional<PathComponents> current = HostCurrentDirectory();
  std::optional<DosLocation> location = current ? LocateHostDirectory(*current) : std::nullopt;
  return location ? location->drive + 1 : 0;
}

std::int16_t PutCurrentDirectory(int drive, std::string& buffer) {
  std::optional<PathComponents> current = HostCurrentDirectory();
  if (!current) return ECodeOf(kPathNotFound);
  std::optional<PathComponents> root = RealDriveRoot(drive - 1);
  if (!root) return ECodeOf(kInvalidDrive);
  std::optional<PathComponents> below = PartBelow(*current, *root);
  PutDirectoryText(buffer, below ? JoinDosComponents(*below) : "");
  return 0;
}

}  // namespace natalgen::dos
