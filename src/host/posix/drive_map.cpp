// How a directory named in NATALGEN_DRIVES is spelled on the POSIX host.
#include "dos/drive_map.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "dos/dos_path.h"

namespace natalgen::dos {

// A directory from the root, with "." and ".." worked out and no closing "/".
std::string AbsoluteHostDirectory(std::string_view text) {
  if (text.empty() || text.front() != '/') return {};
  return JoinHostPath(ParseHostPath(text).components);
}

std::string UnsetDrivesText() { return "drive C: is the host's /"; }

std::string DriveMapExample() { return "NATALGEN_DRIVES='C=/srv/dos/c'"; }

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
