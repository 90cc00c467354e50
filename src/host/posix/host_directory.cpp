// The POSIX directories behind the DOS name rules.
#include "dos/host_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/posix/directory_listing.h"
#include "host/posix/link_rule.h"

namespace natalgen::dos {

namespace {

std::string JoinedWith(const HostPath& directory, std::string_view name) {
  std::string path = HostPathText(directory);
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

// The directory the last identity was taken of: a search lists it next, and needs no
// second look at it then.
struct LookedAt {
  std::string path;
  struct stat status {};
};

LookedAt& LastLookedAt() {
  static LookedAt last;
  return last;
}

}  // namespace

std::optional<HostPath> ParseAbsoluteHostPath(std::string_view text) {
  if (text.empty() || text.front() != '/') return std::nullopt;
  return HostPath{"", ParseHostPath(text).components};
}

std::string HostPathText(const HostPath& path) { return JoinHostPath(path.components); }

bool SameHostName(std::string_view a, std::string_view b) { return a == b; }

std::string HostNameOfDosName(std::string_view dos_name) { return std::string(dos_name); }

std::string_view DosNameOfHostName(std::string_view host_name, std::string& /*storage*/) {
  return host_name;
}

std::optional<HostPath> CurrentHostDirectory() {
  std::string buffer(PATH_MAX, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  // Every name is handed to the host whole, and a name this long is refused: a directory
  // that only such a name reaches cannot be used.
  if (std::strlen(buffer.c_str()) >= PATH_MAX) return std::nullopt;
  return ParseAbsoluteHostPath(buffer.c_str());
}

std::optional<HostPath> FollowedHostPath(const HostPath& path) {
  host::WalkedEntry entry;
  host::WalkFailure failure;
  if (!host::WalkToEntry(HostPathText(path), entry, failure) || !entry.exists) return std::nullopt;
  return ParseAbsoluteHostPath(entry.host_path);
}

std::optional<HostEntry> LookAtHostEntry(const HostPath& directory, std::string_view name) {
  struct stat status {};
  if (lstat(JoinedWith(directory, name).c_str(), &status) != 0) return std::nullopt;
  HostEntry entry{std::string(name), std::nullopt};
  if (!S_ISLNK(status.st_mode)) entry.directory = S_ISDIR(status.st_mode);
  return entry;
}

bool IsHostDirectory(const HostPath& directory, std::string_view name) {
  struct stat status {};
  return stat(JoinedWith(directory, name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

HostListing ListHostDirectory(const HostPath& directory, std::string_view /*only_name*/) {
  // Listings are kept for the run, so the whole one serves.
  const std::string path = HostPathText(directory);
  LookedAt& last = LastLookedAt();
  if (last.path != path) return host::DirectoryEntries(path);
  last.path.clear();
  return host::DirectoryEntries(path, last.status);
}

ListingFailure LastListingFailure() { return host::LastFailure(); }

void ForgetHostListings() { host::ForgetDirectoryListings(); }

std::string HostDirectoryIdentity(const HostPath& directory) {
  LookedAt& last = LastLookedAt();
  last.path = HostPathText(directory);
  if (stat(last.path.c_str(), &last.status) != 0 || !S_ISDIR(last.status.st_mode)) {
    last.path.clear();
    return {};
  }
  return std::to_string(last.status.st_dev) + ":" + std::to_string(last.status.st_ino);
}

std::vector<SearchPathElement> HostSearchPath() {
  // A run searches the path up to 21 times: it is taken apart again only when it, or the
  // current directory its relative elements start from, has changed.
  static std::string taken_apart;
  static std::optional<HostPath> taken_from;
  static std::vector<SearchPathElement> elements;
  const char* path = std::getenv("PATH");
  const std::optional<HostPath> current = CurrentHostDirectory();
  if (path == nullptr) {
    elements.clear();
    taken_apart.clear();
    return {};
  }
  if (!elements.empty() && taken_apart == path && taken_from == current) return elements;
  elements.clear();
  taken_apart = path;
  taken_from = current;
  for (std::string_view text : SearchPathElements(std::string_view(taken_apart), ':')) {
    SearchPathElement element{std::nullopt, ParseHostPath(text)};
    element.start = element.rest.start == PathStart::kHostRoot ? HostPath{} : current;
    elements.push_back(std::move(element));
  }
  return elements;
}

}  // namespace natalgen::dos
