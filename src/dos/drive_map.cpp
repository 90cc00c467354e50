/*
 * Turns a drive setting such as "C=/srv/c;@/srv/dosbox.conf" into a directory for each letter, and
 * holds the map in use. ParseDriveMap takes the "LETTER=" entries first, then fills free letters
 * from the DOSBox configuration, and last from the defaults, so an earlier source wins. It fills
 * the caller's map; UseDriveMap has to be called to put that map into use. The advice functions
 * build on the setting text kept in the active map.
 */
#include "dos/drive_map.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "dos/ascii_text.h"
#include "dos/dosbox_mounts.h"
#include "dos/host_directory.h"

namespace natalgen::dos {

namespace {

// Made at the first call, so code that runs while other static objects are built still finds a
// map; it is a default DriveMap until UseDriveMap replaces it.
DriveMap& Active() {
  static DriveMap map;
  return map;
}

// What is wrong with one entry, or an empty text when it is sound.
std::string CheckEntry(std::string_view entry, const DriveMap& map, int& drive,
                       std::string& directory) {
  std::size_t equals = entry.find('=');
  if (entry.empty()) return "is empty";
  if (equals == std::string_view::npos) return "has no \"=\"";
  std::string_view letter = entry.substr(0, equals);
  // A text before "=" that is not exactly one character becomes NUL and fails the range test with
  // the other non-letters, so "CD=/x" is refused while "c=/x" gives drive 2.
  char c = letter.size() == 1 ? static_cast<char>(letter.front() & ~0x20) : '\0';
  if (c < 'A' || c > 'Z') return "does not start with one drive letter";
  drive = c - 'A';
  directory = AbsoluteHostDirectory(entry.substr(equals + 1));
  if (directory.empty()) return "needs an absolute directory";
  // The map holds nothing but earlier entries at this point, since the configuration and the
  // defaults are added later; "C=/x;c=/y" therefore fails at its second entry.
  if (map.directories[static_cast<std::size_t>(drive)])
    return std::string("names drive ") + c + ": a second time";
  return {};
}

// A note for an entry that is sound but will not do what it seems: a second entry behind a
// ":" ("C=/x:D=/y", as PATH separates), or a directory that cannot be reached.
std::string EntryNote(std::string_view entry, const std::string& directory) {
  const std::string_view text = entry.substr(entry.find('=') + 1);
  for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
       colon = text.find(':', colon + 1)) {
    const std::string_view after = text.substr(colon + 1);
    // In "C=/x:D=/y" the text behind the colon is "D=/y", a letter and "=", which gives the note;
    // a colon followed by anything else is passed over as part of the directory's name.
    if (after.size() > 1 && IsAsciiLetter(after[0]) && after[1] == '=') {
      return "drive " + std::string(1, UpperAscii(entry.front())) + ": is all of \"" +
             std::string(text) + "\": separate entries with \";\", not \":\"";
    }
  }
  const std::optional<HostPath> path = ParseAbsoluteHostPath(directory);
  if (path && !FollowedHostPath(*path)) {
    return "drive " + std::string(1, UpperAscii(entry.front())) + ": is " + directory +
           ", which does not exist or cannot be reached";
  }
  return {};
}

// The same for an "@FILE" entry; conf_path becomes the file's absolute host path.
std::string CheckConfEntry(std::string_view entry, std::string& conf_path) {
  // A conf_path that is already filled marks an earlier "@" entry, so the caller must pass the
  // same string for every entry.
  if (!conf_path.empty()) return "names a second DOSBox configuration";
  conf_path = AbsoluteHostDirectory(entry.substr(1));
  const std::optional<HostPath> path = ParseAbsoluteHostPath(conf_path);
  // "/" parses but has no components, so it names no file and is refused like a relative path.
  if (!path || path->components.empty()) return "needs the absolute name of a file";
  return {};
}

}  // namespace

bool ParseDriveMap(const char* value, const DriveDefaults& defaults, DriveMap& map,
                   std::string& error, std::vector<std::string>* notes) {
  std::string_view entries = value ? value : "";
  // A null and an empty value count alike as no setting: the unset defaults are taken whole, and
  // neither error nor notes is touched.
  if (entries.empty()) {
    map = defaults.unset;
    return true;
  }
  // "C=/x;" is a common habit: one empty last entry is no entry.
  if (entries.size() > 1 && entries.back() == ';') entries.remove_suffix(1);
  map = DriveMap{};
  map.setting = entries;
  std::string conf_path;
  int number = 0;
  // The "<=" lets an empty last entry be seen: "C=/x;;" loses one ";" above, and the empty second
  // entry is then refused. The step to end + 1 passes the size after the last entry and ends the
  // loop.
  for (std::size_t begin = 0; begin <= entries.size();) {
    std::size_t end = entries.find(';', begin);
    if (end == std::string_view::npos) end = entries.size();
    std::string_view entry = entries.substr(begin, end - begin);
    ++number;
    int drive = -1;
    std::string directory;
    std::string problem = entry.starts_with('@') ? CheckConfEntry(entry, conf_path)
                                                 : CheckEntry(entry, map, drive, directory);
    if (!problem.empty()) {
      error = "entry " + std::to_string(number) + " \"" + std::string(entry) + "\" " + problem;
      map = DriveMap{};
      return false;
    }
    // An "@" entry leaves drive at -1, as its file is read only after the loop; its place among
    // the entries makes no difference.
    if (drive >= 0) {
      if (notes) {
        const std::string note = EntryNote(entry, directory);
        if (!note.empty()) {
          notes->push_back("entry " + std::to_string(number) + " \"" + std::string(entry) +
                           "\": " + note);
        }
      }
      map.directories[static_cast<std::size_t>(drive)] = std::move(directory);
      map.emulated[static_cast<std::size_t>(drive)] = true;
      map.mapped[static_cast<std::size_t>(drive)] = true;
    }
    begin = end + 1;
  }
  // Reading waits until every entry has passed, so a bad entry is reported before the file is
  // opened. A TextFileError for a missing permission passes through to the caller.
  if (!conf_path.empty()) {
    DosboxMounts mounts;
    if (!ReadDosboxMounts(conf_path, mounts, error)) {
      map = DriveMap{};
      return false;
    }
    for (std::size_t drive = 0; drive < map.directories.size(); ++drive) {
      // A letter the setting names keeps its own directory even when the configuration mounts it
      // too.
      if (map.directories[drive] || !mounts.drives.directories[drive]) continue;
      map.directories[drive] = mounts.drives.directories[drive];
      map.emulated[drive] = true;
      map.mapped[drive] = true;
    }
    if (notes) notes->insert(notes->end(), mounts.notes.begin(), mounts.notes.end());
  }
  // Letters still free take the kept default and its emulated flag, but mapped is not set here: it
  // marks the drives that came from the setting or the configuration.
  for (std::size_t drive = 0; drive < map.directories.size(); ++drive) {
    if (map.directories[drive]) continue;
    map.directories[drive] = defaults.kept.directories[drive];
    map.emulated[drive] = defaults.kept.emulated[drive];
  }
  return true;
}

void UseDriveMap(const DriveMap& map) { Active() = map; }
// The reference is to the one shared map, so the next UseDriveMap changes what it shows; a caller
// that wants to restore the map later must copy it.
const DriveMap& ActiveDriveMap() { return Active(); }

std::string DriveMapSettingWith(char letter, std::string_view directory) {
  const char upper = UpperAscii(letter);
  std::string setting;
  std::string_view entries = Active().setting;
  while (!entries.empty()) {
    const std::size_t end = std::min(entries.find(';'), entries.size());
    const std::string_view entry = entries.substr(0, end);
    const bool that_drive = entry.size() >= 2 && UpperAscii(entry[0]) == upper && entry[1] == '=';
    // Other entries, "@FILE" among them, are kept in order with a ";" behind each, so the new one
    // can follow directly: "C=/a;D=/b" with 'd' and "/x" gives "C=/a;D=/x".
    if (!that_drive) setting += std::string(entry) + ";";
    // The last entry has no ";" behind it, so end + 1 would pass the text's end; the limit keeps
    // remove_prefix within its allowed range and leaves the text empty, which ends the loop.
    entries.remove_prefix(std::min(end + 1, entries.size()));
  }
  return DriveMapSetting(setting + upper + "=" + std::string(directory));
}

std::string DriveMapExample() { return DriveMapSetting("C=" + ExampleDriveDirectory('C')); }

std::string UnmappedDriveAdvice(char letter, std::string_view directory) {
  return "drive " + std::string(1, UpperAscii(letter)) +
         ": is not mapped: add it to NATALGEN_DRIVES, for example " +
         DriveMapSettingWith(letter, directory.empty() ? ExampleDriveDirectory(letter) : directory);
}

}  // namespace natalgen::dos
