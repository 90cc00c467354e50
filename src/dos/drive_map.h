#pragma once
// DOS drive letters mapped to host directories, from NATALGEN_DRIVES
// ("C=/srv/dosbox/c;D=/mnt/bbs", or "@/srv/dosbox.conf" for the mount lines of a DOSBox
// configuration), with the drives the host supplies where the variable says nothing.
// A host owes AbsoluteHostDirectory, UnsetDrivesText, DriveMapExample, HostDirectoryFrom and
// HostHomeDirectory (src/host/<host>/drive_map.cpp); drive_map.cpp here defines the rest.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace natalgen::dos {

struct DriveMap {
  std::array<std::optional<std::string>, 26> directories;  // index 0 = A:
  // The drives a DOS emulator shows as host directories, where its short aliases
  // (WILDCA~1) name the host's long names: every drive on POSIX; on Windows the drives
  // NATALGEN_DRIVES maps, not a Windows drive of its own letter.
  std::array<bool, 26> emulated{};
  // The drives NATALGEN_DRIVES or its DOSBox configuration maps: a DOS name is found there
  // as DOSBox finds it (cut to 8.3 first, then looked up among the short names the
  // emulator shows); on Windows the same as emulated.
  std::array<bool, 26> mapped{};
  // The NATALGEN_DRIVES text the map was read from (without an empty last entry), which
  // advice adds to; empty for the host's defaults.
  std::string setting;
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

// How to map the drive of a DOS path that NATALGEN_DRIVES does not map, for messages, built
// on the map in force so that it can be pasted as it stands: "drive Q: is not mapped: add
// it to NATALGEN_DRIVES, for example NATALGEN_DRIVES='C=/srv/dos/c;Q=/srv/dos/q'"; with
// the drive's directory where the caller knows it, else an example's.
std::string UnmappedDriveAdvice(char letter, std::string_view directory = {});

// The setting in force with the drive of that letter mapped to directory instead, as a
// sysop would type it ("NATALGEN_DRIVES='@/srv/dosbox.conf;Q=/srv/q'").
std::string DriveMapSettingWith(char letter, std::string_view directory);

// A setting that maps a board's drive C: as a sysop would type it
// ("NATALGEN_DRIVES='C=/srv/dos/c'").
std::string DriveMapExample();

// For messages, in each host's own words, in src/host/<host>/drive_map.cpp: what the
// drives are while NATALGEN_DRIVES is unset ("drive C: is the host's /"); how a value of
// NATALGEN_DRIVES is typed ("NATALGEN_DRIVES='C=/x'"); and a directory that may be a
// board's drive of that letter ("/srv/dos/q").
std::string UnsetDrivesText();
std::string DriveMapSetting(std::string_view value);
std::string ExampleDriveDirectory(char letter);

// The same for a directory of a DOSBox mount line: an absolute one as it is, any other
// below base (a directory as AbsoluteHostDirectory spells it).
std::string HostDirectoryFrom(std::string_view base, std::string_view text);

// The home directory of the user of that name ("" for the user the program runs as), where
// the host has homes and knows the user.
std::optional<std::string> HostHomeDirectory(std::string_view user);

// Parses a NATALGEN_DRIVES value (nullptr when unset) over the host's defaults; an entry
// "@FILE" reads the drives a DOSBox configuration mounts, and the other entries win over
// them. On a malformed entry, or a configuration that cannot be read or mounts no
// directory, returns false and says what is wrong in error. Where notes is given, it
// receives a line for each mount line of the configuration left unused, for each entry
// whose directory cannot be reached, and for each entry that holds a second one behind a
// ":" (as PATH separates its directories). Throws TextFileError (kNoPermission) for a
// configuration whose owner may not say where this run goes.
bool ParseDriveMap(const char* value, const DriveDefaults& defaults, DriveMap& map,
                   std::string& error, std::vector<std::string>* notes = nullptr);

// The drive map the DOS services use from now on (none until a run chooses one).
void UseDriveMap(const DriveMap& map);
const DriveMap& ActiveDriveMap();

}  // namespace natalgen::dos
