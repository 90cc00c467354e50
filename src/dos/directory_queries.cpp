// The DOS file, drive and directory queries: their own rules, over the host's directories.
#include "dos/directory_queries.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "dos/dos_errors.h"
#include "dos/dos_made_name.h"
#include "dos/dos_names.h"
#include "dos/dos_path.h"
#include "dos/host_directory.h"
#include "dos/name_matching.h"

namespace natalgen::dos {

namespace {

// DOS attribute bits that a search must ask for to find such an entry.
constexpr std::int16_t kHiddenAttribute = 0x02;
constexpr std::int16_t kSystemAttribute = 0x04;
constexpr std::int16_t kDirectoryAttribute = 0x10;
// Everything but volume labels.
constexpr std::int16_t kEveryEntry = 0xF7;

bool Wanted(const HostPath& directory, const HostEntry& entry, std::int16_t attributes) {
  if (entry.hidden && (attributes & kHiddenAttribute) == 0) return false;
  if (entry.system && (attributes & kSystemAttribute) == 0) return false;
  if ((attributes & kDirectoryAttribute) != 0) return true;
  // Only a look through a link tells whether it leads to a directory.
  const bool is_directory =
      entry.directory ? *entry.directory : IsHostDirectory(directory, entry.name);
  return !is_directory;
}

std::int32_t CountMatches(const HostPath& directory, std::string_view pattern,
                          std::int16_t attributes) {
  const DosPattern wanted(pattern);
  const std::string plain = wanted.HasWildcards() ? std::string() : HostNameOfDosName(pattern);
  std::int32_t count = 0;
  std::string spelled;
  const HostListing listing = ListHostDirectory(directory, plain);
  for (const HostEntry& entry : *listing) {
    if (wanted.Matches(DosNameOfHostName(entry.name, spelled)) &&
        Wanted(directory, entry, attributes)) {
      ++count;
    }
  }
  const ListingFailure failure = LastListingFailure();
  if (failure.dos_error == 0) return count;
  // A directory that cannot be listed is not empty: a plain name is looked up as it is.
  if (!plain.empty()) {
    for (const HostEntry& entry : EntriesLookedUp(directory, plain)) {
      if (Wanted(directory, entry, attributes)) ++count;
    }
  }
  if (count == 0) NoteUnlistedDirectory(directory, failure);
  return count;
}

// The same on a drive the emulator maps: the pattern as DOS makes it, matched against the
// short names the emulator shows.
std::int32_t CountAsEmulator(const HostPath& directory, std::string_view pattern,
                             std::int16_t attributes) {
  const DosMadeName made = MakeDosName(pattern);
  if (made.refused || made.name.empty()) return 0;
  const DosPattern wanted(made.name);
  const std::string host_name = HostNameOfDosName(made.name);
  const std::shared_ptr<const EmulatorDirectory> view =
      EmulatorMayShow(directory, host_name) ? EmulatorView(directory)
                                            : std::make_shared<const EmulatorDirectory>();
  const std::vector<std::string>& short_names = view->ShortNames();
  const HostListing listing = ListHostDirectory(directory);
  const std::vector<HostEntry>& entries = *listing;
  std::int32_t count = 0;
  std::string spelled;
  for (std::size_t i = 0; i < entries.size() && i < short_names.size(); ++i) {
    if (wanted.Matches(DosNameOfHostName(short_names[i], spelled)) &&
        Wanted(directory, entries[i], attributes)) {
      ++count;
    }
  }
  const ListingFailure failure = LastListingFailure();
  if (failure.dos_error == 0) return count;
  // Where the emulator cannot list a directory it opens the name DOS made as it is.
  if (!wanted.HasWildcards()) {
    const std::optional<HostEntry> entry = LookAtHostEntry(directory, host_name);
    if (entry && Wanted(directory, *entry, attributes)) ++count;
  }
  if (count == 0) NoteUnlistedDirectory(directory, failure);
  return count;
}

// The entries matching the name's last component in the directory that its other
// components name below `start`.
std::int32_t CountFrom(const HostPath& start, PathParts name, std::int16_t attributes) {
  if (name.components.empty() || name.closing_separator) return 0;
  const std::string pattern = name.components.back();
  name.components.pop_back();
  const HostPath directory = ResolveFrom(start, name);
  if (OnMappedDrive(start, name)) return CountAsEmulator(directory, pattern, attributes);
  return CountMatches(directory, pattern, attributes);
}

std::int32_t CountHostEntries(const PathParts& name, std::int16_t attributes) {
  std::optional<HostPath> start = StartOf(name);
  return start ? CountFrom(*start, name, attributes) : 0;
}

// The directory a search-path element names, when it is one, and what it is. The element
// as written is tried first; only a spelling that is not there is matched against the
// directories' entries without regard to case.
std::optional<HostPath> ElementDirectory(const SearchPathElement& element, std::string& identity) {
  HostPath directory = *element.start;
  if (element.rest.parents == 0) {
    for (const std::string& component : element.rest.components) {
      directory.components.push_back(HostNameOfDosName(component));
    }
    identity = HostDirectoryIdentity(directory);
    if (!identity.empty()) return directory;
  }
  HostPath resolved = ResolveFrom(*element.start, element.rest);
  // Resolved to the spelling that was just found missing: nothing more to look at.
  if (element.rest.parents == 0 && resolved.components == directory.components) return std::nullopt;
  identity = HostDirectoryIdentity(resolved);
  if (identity.empty()) return std::nullopt;
  return resolved;
}

// The first element of the host's search path whose directory holds the name, as a DOS
// directory text. An element that no drive holds is passed over, and so is a directory
// that an earlier element of this search named already.
std::optional<std::string> DirectoryAlongSearchPath(const PathParts& name,
                                                    std::int16_t attributes) {
  std::vector<std::string> looked_at;
  for (const SearchPathElement& element : HostSearchPath()) {
    if (!element.start) continue;
    std::string identity;
    std::optional<HostPath> directory = ElementDirectory(element, identity);
    if (!directory) continue;
    if (std::find(looked_at.begin(), looked_at.end(), identity) != looked_at.end()) continue;
    looked_at.push_back(identity);
    if (CountFrom(*directory, name, attributes) == 0) continue;
    std::optional<HostPath> real = FollowedHostPath(*directory);
    std::optional<DosLocation> location = real ? DosLocationOf(*real) : std::nullopt;
    if (location) return DosDirectoryText(*location, element.rest.closing_separator);
  }
  return std::nullopt;
}

// The drive of the host's current directory (1 = A:); 0 when no drive holds it.
int CurrentDrive() {
  std::optional<HostPath> current = CurrentHostDirectory();
  std::optional<DosLocation> location = current ? LocateHostDirectory(*current) : std::nullopt;
  return location ? location->drive + 1 : 0;
}

// ECode of putting the drive's part of the current directory (1 = A:) into buffer as a
// directory text (empty when the current directory lies elsewhere).
std::int16_t PutCurrentDirectory(int drive, std::string& buffer) {
  std::optional<HostPath> current = CurrentHostDirectory();
  if (!current) return ECodeOf(kPathNotFound);
  std::optional<HostPath> root = RealDriveRoot(drive - 1);
  if (!root) return ECodeOf(kInvalidDrive);
  std::optional<PathComponents> below = DosPartBelow(*current, *root, drive - 1);
  PutDirectoryText(buffer, below ? JoinDosComponents(*below) : "");
  return 0;
}

}  // namespace

void DosVersionQuery(std::int16_t& DosVersion) {
  // The sharing open modes are always there on a host of today.
  DosVersion = 500;
}

void FileFindCount(std::string& Spec, std::int32_t& FoundCount) {
  SetUnlistedDirectory(std::nullopt);
  FoundCount = CountHostEntries(ParseDosPath(Spec), kEveryEntry);
}

void CurrentDir(std::int16_t& Operation, std::int16_t& DriveNumber, std::string& DirectoryBuffer,
                std::int16_t& ECode) {
  const int default_drive = CurrentDrive();
  const int asked = DriveNumber & 0xFF;
  // Changing the drive or directory, and making or removing one, are never asked for.
  if (Operation != 1) {
    ECode = 1;
  } else if (DirectoryBuffer.empty()) {
    ECode = 0;
  } else {
    ECode = PutCurrentDirectory(asked == 0 ? default_drive : asked, DirectoryBuffer);
  }
  DriveNumber = static_cast<std::int16_t>((DriveNumber & 0xFF00) | default_drive);
}

void PathSearch(std::string& FileName, std::int16_t& Attribute, std::string& DirectoryBuffer,
                std::int16_t& ECode) {
  ECode = ECodeOf(kFileNotFound);
  SetUnlistedDirectory(std::nullopt);
  if (FileName.empty()) return;
  const PathParts name = ParseDosPath(FileName);
  if (CountHostEntries(name, Attribute) > 0) {
    PutDirectoryText(DirectoryBuffer, "");
    ECode = 0;
    return;
  }
  // Only a relative name can lie along the path.
  if (name.start != PathStart::kCurrentDirectory) return;
  // A directory of the search path that cannot be read is passed over, as DOS does; only
  // the first look, in the current directory, is told.
  const std::optional<UnlistedDirectory> unlisted = LastUnlistedDirectory();
  const std::optional<std::string> directory = DirectoryAlongSearchPath(name, Attribute);
  SetUnlistedDirectory(unlisted);
  if (directory) {
    PutDirectoryText(DirectoryBuffer, *directory);
    ECode = 0;
  }
}

}  // namespace natalgen::dos
