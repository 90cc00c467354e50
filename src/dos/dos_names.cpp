#include "dos/dos_names.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "dos/ascii_text.h"
#include "dos/dos_errors.h"
#include "dos/dos_made_name.h"
#include "dos/drive_map.h"
#include "dos/emulator_names.h"
#include "dos/name_matching.h"

namespace natalgen::dos {

namespace {

// The names of path below root, when root holds it.
std::optional<PathComponents> HostPartBelow(const HostPath& path, const HostPath& root) {
  if (!SameHostName(path.root, root.root) || root.components.size() > path.components.size()) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < root.components.size(); ++i) {
    if (!SameHostName(path.components[i], root.components[i])) return std::nullopt;
  }
  return PathComponents(
      path.components.begin() + static_cast<std::ptrdiff_t>(root.components.size()),
      path.components.end());
}

// The drive whose directory (of `roots`) holds the path most closely.
template <typename Roots>
std::optional<DosLocation> LocateBelow(const HostPath& path, Roots roots) {
  std::optional<DosLocation> best;
  for (int drive = 0; drive < 26; ++drive) {
    const std::optional<HostPath> root = roots(drive);
    std::optional<PathComponents> rest = root ? HostPartBelow(path, *root) : std::nullopt;
    if (rest && (!best || rest->size() < best->rest.size())) {
      best = DosLocation{drive, std::move(*rest)};
    }
  }
  return best;
}

// The current directory of a drive: the process's one when the drive holds it, as DOS
// keeps one per drive; its root otherwise.
std::optional<HostPath> DriveCurrentDirectory(int drive) {
  std::optional<HostPath> root = DriveRoot(drive);
  if (!root) return std::nullopt;
  std::optional<HostPath> current = CurrentHostDirectory();
  std::optional<HostPath> real_root = RealDriveRoot(drive);
  if (current && HostPartBelow(*current, *real_root)) return current;
  return root;
}

// A path that begins with a separator alone: the root of the drive that holds the current
// directory, or, on a host whose paths have roots of their own (drive letters), that root.
std::optional<HostPath> CurrentDriveRoot() {
  std::optional<HostPath> current = CurrentHostDirectory();
  if (!current) return std::nullopt;
  if (std::optional<DosLocation> location = LocateHostDirectory(*current)) {
    return DriveRoot(location->drive);
  }
  if (current->root.empty()) return std::nullopt;
  return HostPath{current->root, {}};
}

// How far ".." may climb from a directory: as on DOS, to the root of the drive it lies on
// (the drive's directory as mapped or with its links followed), never above.
std::size_t ClimbRoom(const HostPath& start) {
  std::size_t room = start.components.size();
  for (const std::optional<DosLocation>& location :
       {LocateHostDirectory(start), LocateBelow(start, DriveRoot)}) {
    if (location) room = std::min(room, location->rest.size());
  }
  return room;
}

// The entry an emulator's alias names in a directory: the one the emulator shows under that
// short name (the entry of that very name where two show it), in the host's listing order.
std::optional<std::string> EntryOfAlias(const HostPath& directory, std::string_view alias) {
  const std::shared_ptr<const EmulatorDirectory> view = EmulatorView(directory);
  std::optional<std::string> found;
  for (std::size_t i = 0; i < view->Entries().size(); ++i) {
    if (!SameIgnoringCase(view->ShortNames()[i], alias)) continue;
    if (view->Entries()[i] == alias) return view->Entries()[i];
    if (!found) found = view->Entries()[i];
  }
  return found;
}

// Whether the drive a path is resolved on is one of those the flags mark.
bool DriveMarked(const std::array<bool, 26>& flags, const HostPath& start, const PathParts& parts) {
  if (parts.start == PathStart::kHostRoot) return false;
  int drive = parts.drive;
  if (parts.start != PathStart::kDriveRoot && parts.start != PathStart::kDriveCurrent) {
    const std::optional<DosLocation> location = LocateHostDirectory(start);
    if (!location) return false;
    drive = location->drive;
  }
  return drive >= 0 && drive < 26 && flags[static_cast<std::size_t>(drive)];
}

// The entry a name component names: where aliases hold, an alias as the emulator shows
// it; else the exact spelling, else the first in byte order that differs only in case.
// Where the directory cannot be listed, only the spelling in capitals is left to try.
std::optional<std::string> EntryNamed(const HostPath& directory, const std::string& name,
                                      bool aliases) {
  if (aliases) {
    if (std::optional<std::string> entry = EntryOfAlias(directory, name)) return entry;
  }
  if (LookAtHostEntry(directory, name)) return name;
  std::vector<std::string> names;
  const HostListing listing = ListHostDirectory(directory, name);
  for (const HostEntry& entry : *listing) names.push_back(entry.name);
  const ListingFailure failure = LastListingFailure();
  if (failure.dos_error == 0) return ChooseEntry(name, names);
  const std::vector<HostEntry> found = EntriesLookedUp(directory, name);
  if (!found.empty()) return found.front().name;
  NoteUnlistedDirectory(directory, failure);
  return std::nullopt;
}

std::optional<UnlistedDirectory>& Unlisted() {
  static std::optional<UnlistedDirectory> unlisted;
  return unlisted;
}

// Whether the host would open an entry of the directory by that spelling (on a host whose
// names ignore case, one that differs in case too).
bool HostOpens(const HostPath& directory, const std::string& name) {
  const HostListing listing = ListHostDirectory(directory);
  return std::any_of(listing->begin(), listing->end(),
                     [&](const HostEntry& entry) { return SameHostName(entry.name, name); }) ||
         LookAtHostEntry(directory, name).has_value();
}

// The components below resolved on a drive the emulator maps, each as DOS makes it and then
// as the emulator finds it; nothing below one it does not find is looked for. Such a one
// keeps its spelling for messages, unless the host would open an entry by that spelling,
// which the emulator does not open by it: then it takes the name DOS made, which opens
// only what the emulator would open.
void ResolveAsEmulator(HostPath& resolved, const PathComponents& components) {
  bool missing = false;
  for (const std::string& component : components) {
    const DosMadeName made = MakeDosName(component);
    if (made.name.empty()) continue;  // blanks only: DOS sees no component
    std::string name = HostNameOfDosName(component);
    if (!missing) {
      const std::string made_name = HostNameOfDosName(made.name);
      std::optional<std::string> entry = made.refused || !EmulatorMayShow(resolved, made_name)
                                             ? std::nullopt
                                             : EmulatorView(resolved)->EntryOf(made_name);
      const ListingFailure failure = LastListingFailure();
      // Where the emulator cannot list a directory it opens the name DOS made as it is.
      if (!entry && failure.dos_error != 0 && !made.refused) {
        if (LookAtHostEntry(resolved, HostNameOfDosName(made.name))) {
          entry = HostNameOfDosName(made.name);
        } else {
          NoteUnlistedDirectory(resolved, failure);
        }
      }
      missing = !entry;
      if (entry) {
        name = std::move(*entry);
      } else if (HostOpens(resolved, name)) {
        name = HostNameOfDosName(made.name);
      }
    }
    resolved.components.push_back(std::move(name));
  }
}

}  // namespace

std::optional<UnlistedDirectory> LastUnlistedDirectory() { return Unlisted(); }

void SetUnlistedDirectory(std::optional<UnlistedDirectory> unlisted) {
  Unlisted() = std::move(unlisted);
}

void NoteUnlistedDirectory(const HostPath& directory, const ListingFailure& failure) {
  if (!Unlisted()) Unlisted() = UnlistedDirectory{HostPathText(directory), failure};
}

std::string UnlistedText(const UnlistedDirectory& unlisted) {
  const std::string text =
      unlisted.host_path + " could not be listed (" + unlisted.failure.reason + ")";
  if (unlisted.failure.dos_error != kAccessDenied) return text;
  return text + ", so names were looked for there only as written and in capitals";
}

std::vector<HostEntry> EntriesLookedUp(const HostPath& directory, const std::string& name) {
  std::vector<HostEntry> found;
  if (std::optional<HostEntry> entry = LookAtHostEntry(directory, name)) found.push_back(*entry);
  std::string capitals = name;
  ToUpperAscii(capitals);
  if (capitals == name) return found;
  if (std::optional<HostEntry> entry = LookAtHostEntry(directory, capitals)) {
    found.push_back(*entry);
  }
  return found;
}

bool OnMappedDrive(const HostPath& start, const PathParts& parts) {
  return DriveMarked(ActiveDriveMap().mapped, start, parts);
}

bool EmulatorMayShow(const HostPath& directory, std::string_view dos_name) {
  if (dos_name.find_first_of("~*?") != std::string_view::npos) return true;
  // The emulator looks a name up without its closing dot.
  if (dos_name.size() > 1 && dos_name.ends_with('.') && dos_name != "..") dos_name.remove_suffix(1);
  const HostListing listing = ListHostDirectory(directory);
  return std::any_of(listing->begin(), listing->end(), [&](const HostEntry& entry) {
    std::string_view name = entry.name;
    if (name.size() == dos_name.size() + 1 && name.ends_with('.')) name.remove_suffix(1);
    return SameIgnoringCase(name, dos_name);
  });
}

std::shared_ptr<const EmulatorDirectory> EmulatorView(const HostPath& directory) {
  // Paths and searches name the entries of a few directories again and again: the short
  // names of each listing are made once, for the last few listings (the very listing the
  // host keeps, or one of the same names).
  struct Made {
    HostListing listing;
    std::shared_ptr<const EmulatorDirectory> view;
  };
  constexpr std::size_t kKept = 32;
  static std::deque<Made> made;
  const HostListing listing = ListHostDirectory(directory);
  const auto same = [&listing](const Made& earlier) {
    return earlier.listing == listing ||
           std::equal(earlier.listing->begin(), earlier.listing->end(), listing->begin(),
                      listing->end(),
                      [](const HostEntry& a, const HostEntry& b) { return a.name == b.name; });
  };
  if (const auto found = std::find_if(made.begin(), made.end(), same); found != made.end()) {
    return found->view;
  }
  std::vector<std::string> names;
  names.reserve(listing->size());
  for (const HostEntry& entry : *listing) names.push_back(entry.name);
  made.push_front({listing, std::make_shared<const EmulatorDirectory>(std::move(names))});
  if (made.size() > kKept) made.pop_back();
  return made.front().view;
}

std::optional<HostPath> DriveRoot(int drive) {
  if (drive < 0 || drive >= 26) return std::nullopt;
  const std::optional<std::string>& directory =
      ActiveDriveMap().directories[static_cast<std::size_t>(drive)];
  if (!directory) return std::nullopt;
  return ParseAbsoluteHostPath(*directory);
}

std::optional<HostPath> RealDriveRoot(int drive) {
  if (drive < 0 || drive >= 26) return std::nullopt;
  const std::optional<std::string>& directory =
      ActiveDriveMap().directories[static_cast<std::size_t>(drive)];
  if (!directory) return std::nullopt;
  // Each name looked up on a mapped drive asks which drive holds its directory, and each
  // answer is a walk from "/": where a drive's directory leads is kept for the run, as its
  // listings are.
  static std::map<std::string, HostPath> followed;  // by the directory as mapped
  if (const auto found = followed.find(*directory); found != followed.end()) return found->second;
  std::optional<HostPath> root = ParseAbsoluteHostPath(*directory);
  if (!root) return std::nullopt;
  std::optional<HostPath> real = FollowedHostPath(*root);
  if (!real) return root;
  followed.emplace(*directory, *real);
  return real;
}

std::optional<PathComponents> DosPartBelow(const HostPath& path, const HostPath& root, int drive) {
  std::optional<PathComponents> rest = HostPartBelow(path, root);
  if (!rest) return rest;
  // The emulator's current directory is made of the names it shows: a host name that is
  // not a DOS name is its alias there, which the emulator's own search finds again.
  const bool mapped =
      drive >= 0 && drive < 26 && ActiveDriveMap().mapped[static_cast<std::size_t>(drive)];
  HostPath directory = root;
  std::string spelled;
  for (std::string& name : *rest) {
    std::string shown = name;
    // A name the emulator shows as it is, but for case, keeps the host's spelling.
    if (const std::optional<std::string> alias =
            mapped ? EmulatorView(directory)->ShortNameOf(name) : std::nullopt;
        alias && !SameIgnoringCase(*alias, name)) {
      shown = *alias;
    }
    directory.components.push_back(name);
    name = std::string(DosNameOfHostName(shown, spelled));
  }
  return rest;
}

std::optional<DosLocation> LocateHostDirectory(const HostPath& directory) {
  return LocateBelow(directory, RealDriveRoot);
}

std::optional<DosLocation> DosLocationOf(const HostPath& directory) {
  std::optional<DosLocation> location = LocateHostDirectory(directory);
  if (location) {
    location->rest = *DosPartBelow(directory, *RealDriveRoot(location->drive), location->drive);
  }
  return location;
}

std::optional<HostPath> StartOf(const PathParts& parts) {
  switch (parts.start) {
    case PathStart::kHostRoot:
      // Where host paths do not begin with "/", the "/" is only a separator, as on DOS.
      if (std::optional<HostPath> root = ParseAbsoluteHostPath("/")) return root;
      return CurrentDriveRoot();
    case PathStart::kDriveRoot:
      return DriveRoot(parts.drive);
    case PathStart::kDriveCurrent:
      return DriveCurrentDirectory(parts.drive);
    case PathStart::kCurrentDriveRoot:
      return CurrentDriveRoot();
    case PathStart::kCurrentDirectory:
      return CurrentHostDirectory();
  }
  return std::nullopt;
}

HostPath ResolveFrom(const HostPath& start, const PathParts& parts) {
  HostPath resolved = start;
  if (parts.start != PathStart::kHostRoot && parts.parents > 0) {
    const std::size_t climb = std::min(static_cast<std::size_t>(parts.parents), ClimbRoom(start));
    resolved.components.resize(resolved.components.size() - climb);
  }
  if (!parts.components.empty() && OnMappedDrive(start, parts)) {
    ResolveAsEmulator(resolved, parts.components);
    return resolved;
  }
  bool missing = false;
  for (const std::string& component : parts.components) {
    std::string name = HostNameOfDosName(component);
    // Below a component that matches nothing there is nothing to look at. A host path's
    // own names are never aliases.
    if (!missing) {
      const bool aliases =
          LooksLikeShortAlias(name) && DriveMarked(ActiveDriveMap().emulated, start, parts);
      std::optional<std::string> entry = EntryNamed(resolved, name, aliases);
      missing = !entry;
      if (entry) name = std::move(*entry);
    }
    resolved.components.push_back(std::move(name));
  }
  return resolved;
}

std::optional<HostPath> ResolveDosPath(const std::string& dos_path) {
  SetUnlistedDirectory(std::nullopt);
  const PathParts parts = ParseDosPath(dos_path);
  std::optional<HostPath> start = StartOf(parts);
  if (!start) return std::nullopt;
  return ResolveFrom(*start, parts);
}

std::string HostPathOf(const std::string& dos_path) {
  std::optional<HostPath> path = ResolveDosPath(dos_path);
  return path ? HostPathText(*path) : std::string();
}

std::string DosPathAsMade(const std::string& dos_path) {
  const std::string_view text = NameText(dos_path);
  const PathParts parts = ParseDosPath(text);
  const std::optional<HostPath> start = StartOf(parts);
  if (!start || !OnMappedDrive(*start, parts)) return {};
  return MakeDosPath(text);
}

std::string EmulatorNameAdvice(const std::string& dos_path) {
  const PathParts parts = ParseDosPath(dos_path);
  std::optional<HostPath> resolved = StartOf(parts);
  if (parts.start != PathStart::kDriveRoot || !resolved || !OnMappedDrive(*resolved, parts)) {
    return {};
  }
  std::string shown{static_cast<char>('A' + parts.drive), ':'};
  for (std::size_t i = 0; i < parts.components.size(); ++i) {
    const std::string& component = parts.components[i];
    const DosMadeName made = MakeDosName(component);
    if (made.name.empty()) continue;
    const std::shared_ptr<const EmulatorDirectory> view = EmulatorView(*resolved);
    const std::string host_name = HostNameOfDosName(made.name);
    if (std::optional<std::string> entry = made.refused ? std::nullopt : view->EntryOf(host_name)) {
      resolved->components.push_back(std::move(*entry));
      shown += "\\" + made.name;
      continue;
    }
    const std::optional<std::string> meant =
        EntryNamed(*resolved, HostNameOfDosName(component), false);
    const std::optional<std::string> alias = meant ? view->ShortNameOf(*meant) : std::nullopt;
    if (!alias) return {};
    std::string storage;
    return "DOSBox looks for " + (made.refused ? component : made.name) +
           " there and shows the host's \"" + std::string(DosNameOfHostName(*meant, storage)) +
           "\" as " + shown + "\\" + *alias +
           (i + 1 < parts.components.size() || parts.closing_separator ? "\\" : "");
  }
  return {};
}

std::optional<HostPath> DriveRootForCurrentDirectory(const std::string& dos_path) {
  const PathParts parts = ParseDosPath(dos_path);
  std::optional<HostPath> current = CurrentHostDirectory();
  if (parts.start != PathStart::kDriveRoot || parts.components.empty() || !current) {
    return std::nullopt;
  }
  const std::size_t below = parts.components.size() - 1;  // the directories, not the file
  PathComponents& here = current->components;
  if (here.size() < below) return std::nullopt;
  for (std::size_t i = 0; i < below; ++i) {
    const std::string& host = here[here.size() - below + i];
    const std::string& dos = parts.components[i];
    if (!SameIgnoringCase(host, dos)) return std::nullopt;
  }
  here.resize(here.size() - below);
  return current;
}

}  // namespace natalgen::dos
