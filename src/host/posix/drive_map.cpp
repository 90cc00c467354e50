// How a directory named in NATALGEN_DRIVES is spelled on the POSIX host.
#include "dos/drive_map.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "dos/ascii_text.h"
#include "dos/dos_path.h"
#include "host/posix/link_rule.h"

namespace natalgen::dos {

// A directory from the root, with "." and ".." worked out and no closing "/". A ".." after
// a link climbs from where the link leads, as the kernel (and so DOSBox) has it: the path
// as far as its last ".." is walked one component at a time under the rule for links, and
// only where that walk ends nowhere is the path worked out as written.
std::string AbsoluteHostDirectory(std::string_view text) {
  if (text.empty() || text.front() != '/') return {};
  std::size_t climbs_to = std::string_view::npos;  // the end of the last ".." component
  for (std::size_t at = text.find("/.."); at != std::string_view::npos;
       at = text.find("/..", at + 1)) {
    if (at + 3 == text.size() || text[at + 3] == '/') climbs_to = at + 3;
  }
  if (climbs_to != std::string_view::npos) {
    host::WalkedEntry entry;
    host::WalkFailure failure;
    if (host::WalkToEntry(std::string(text.substr(0, climbs_to)), entry, failure) && entry.exists &&
        S_ISDIR(entry.status.st_mode)) {
      const std::string reached = entry.name == "." ? entry.directory_path : entry.host_path;
      return JoinHostPath(ParseHostPath(reached + std::string(text.substr(climbs_to))).components);
    }
  }
  return JoinHostPath(ParseHostPath(text).components);
}

std::string UnsetDrivesText() { return "drive C: is the host's /"; }

// In single quotes, which keep every byte but a single quote, written as '\''.
std::string DriveMapSetting(std::string_view value) {
  std::string quoted = "NATALGEN_DRIVES='";
  for (const char c : value) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ExampleDriveDirectory(char letter) {
  return "/srv/dos/" + std::string(1, LowerAscii(letter));
}

std::string HostDirectoryFrom(std::string_view base, std::string_view text) {
  if (!text.empty() && text.front() == '/') return AbsoluteHostDirectory(text);
  return AbsoluteHostDirectory(std::string(base) + "/" + std::string(text));
}

// The running user's from HOME, as DOSBox takes it, else from the password entry.
std::optional<std::string> HostHomeDirectory(std::string_view user) {
  if (user.empty()) {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
  }
  const struct passwd* entry =
      user.empty() ? getpwuid(getuid()) : getpwnam(std::string(user).c_str());
  if (!entry || !entry->pw_dir) return std::nullopt;
  return entry->pw_dir;
}

}  // namespace natalgen::dos
