#include "host/posix/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>

#include "host/posix/host_errors.h"
#include "host/posix/link_rule.h"

namespace natalgen::host {

namespace {

// A listing, and the state of the directory it was read from.
struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
  std::vector<dos::HostEntry> entries;
};

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A directory's times have a coarse grain: a change in the same tick as an earlier one
// can leave them as they were. A listing is kept only when the directory had been quiet
// for a while before it was read, so that any later change shows in its times.
bool QuietSince(const timespec& modified, const timespec& now) {
  constexpr long kQuietSeconds = 2;
  return now.tv_sec - modified.tv_sec > kQuietSeconds;
}

// A directory that is not there, or that the rule for links will not enter, has no entries;
// any other failure to list one that is there is told.
bool NotThere(const WalkFailure& failure) {
  if (!failure.refusal.empty()) return true;
  switch (failure.error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return true;
    default:
      return false;
  }
}

dos::ListingFailure FailureOf(int error) { return {DosErrorOf(error), std::strerror(error)}; }

std::vector<dos::HostEntry> ReadEntries(const std::string& host_directory,
                                        dos::ListingFailure& failed) {
  std::vector<dos::HostEntry> entries;
  struct CloseDirectory {
    void operator()(DIR* directory) const { closedir(directory); }
  };
  struct stat status {};
  WalkFailure failure;
  const int descriptor =
      OpenUnderLinkRule(host_directory, O_RDONLY, EntryKind::kDirectory, status, failure);
  if (descriptor < 0) {
    if (!NotThere(failure)) failed = FailureOf(failure.error);
    return entries;
  }
  std::unique_ptr<DIR, CloseDirectory> directory(fdopendir(descriptor));
  if (!directory) {
    failed = FailureOf(errno);
    close(descriptor);
    return entries;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(directory.get());
    if (entry == nullptr) break;
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    dos::HostEntry found{std::move(name), std::nullopt};
    // Only a link, or a file system that does not say, needs a look of its own.
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
      found.directory = entry->d_type == DT_DIR;
    }
    entries.push_back(std::move(found));
  }
  // Part of a listing is no listing: a name not in it may still be there.
  if (errno != 0) {
    failed = FailureOf(errno);
    entries.clear();
  }
  return entries;
}

}  // namespace

// The search path is walked again and again (a file not found along it is searched for
// up to 21 times), and long directories such as /usr/bin cost far more to read than the
// whole user file: a directory that has not changed is read once.
const std::vector<dos::HostEntry>& DirectoryEntries(const std::string& host_directory,
                                                    const struct stat& status) {
  static std::map<std::string, Listing> kept;
  static Listing uncached;

  LastFailure() = {};
  if (!S_ISDIR(status.st_mode)) {
    uncached.entries.clear();
    return uncached.entries;
  }
  auto found = kept.find(host_directory);
  if (found != kept.end() && found->second.device == status.st_dev &&
      found->second.inode == status.st_ino && SameTime(found->second.modified, status.st_mtim) &&
      SameTime(found->second.changed, status.st_ctim)) {
    return found->second.entries;
  }

  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  Listing listing{status.st_dev, status.st_ino, status.st_mtim, status.st_ctim,
                  ReadEntries(host_directory, LastFailure())};
  if (LastFailure().dos_error != 0 || !QuietSince(status.st_mtim, now) ||
      !QuietSince(status.st_ctim, now)) {
    if (found != kept.end()) kept.erase(found);
    uncached = std::move(listing);
    return uncached.entries;
  }
  Listing& stored = kept[host_directory];
  stored = std::move(listing);
  return stored.entries;
}

dos::ListingFailure& LastFailure() {
  static dos::ListingFailure failure;
  return failure;
}

const std::vector<dos::HostEntry>& DirectoryEntries(const std::string& host_directory) {
  struct stat status {};
  if (stat(host_directory.c_str(), &status) == 0) return DirectoryEntries(host_directory, status);
  const int error = errno;
  status.st_mode = 0;
  const std::vector<dos::HostEntry>& none = DirectoryEntries(host_directory, status);
  if (!NotThere(WalkFailure{error, {}, {}})) LastFailure() = FailureOf(error);
  return none;
}

}  // namespace natalgen::host
