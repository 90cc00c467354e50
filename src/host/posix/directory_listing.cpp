#include "host/posix/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "host/posix/descriptor_io.h"
#include "host/posix/host_errors.h"
#include "host/posix/link_rule.h"

namespace natalgen::host {

namespace {

using Identity = std::pair<dev_t, ino_t>;

// The listings of this run, by the identity of their directory, as an emulator keeps its
// drive's: a directory is read once a run however many paths lead to it and however
// recently, or often, others change it (/tmp, a busy board). What the run changes itself
// is read again (ForgetDirectoryListing).
std::map<Identity, dos::HostListing>& KeptListings() {
  static std::map<Identity, dos::HostListing> kept;
  return kept;
}

const dos::HostListing& NoEntries() {
  static const dos::HostListing none = std::make_shared<const std::vector<dos::HostEntry>>();
  return none;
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

// The entries of the directory open as `descriptor`, which the listing takes over; none,
// with LastFailure() set, when it cannot be read to its end. Read from the host in blocks
// of its own records: a directory stream would look the descriptor over three times first.
dos::HostListing ReadEntries(int descriptor) {
  const Descriptor directory(descriptor);
  auto entries = std::make_shared<std::vector<dos::HostEntry>>();
  alignas(dirent64) char block[32768];
  for (;;) {
    const ssize_t length = getdents64(directory.get(), block, sizeof block);
    if (length == 0) break;
    // Part of a listing is no listing: a name not in it may still be there.
    if (length < 0) {
      LastFailure() = FailureOf(errno);
      return NoEntries();
    }
    for (std::size_t at = 0; at < static_cast<std::size_t>(length);) {
      const auto* entry = reinterpret_cast<const dirent64*>(block + at);
      at += entry->d_reclen;
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      dos::HostEntry found{std::move(name), std::nullopt};
      // Only a link, or a file system that does not say, needs a look of its own.
      if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
        found.directory = entry->d_type == DT_DIR;
      }
      entries->push_back(std::move(found));
    }
  }
  return entries;
}

// The kept listing of the directory of that status, or one read from what open() opens
// (a descriptor, or -1 with the failure set) and kept; a failed listing is not kept.
template <typename Open>
dos::HostListing KeptOrRead(const struct stat& status, Open open) {
  LastFailure() = {};
  if (!S_ISDIR(status.st_mode)) return NoEntries();
  std::map<Identity, dos::HostListing>& kept = KeptListings();
  const Identity identity{status.st_dev, status.st_ino};
  if (const auto found = kept.find(identity); found != kept.end()) return found->second;
  const int descriptor = open();
  if (descriptor < 0) return NoEntries();
  dos::HostListing entries = ReadEntries(descriptor);
  if (LastFailure().dos_error == 0) kept[identity] = entries;
  return entries;
}

}  // namespace

dos::ListingFailure& LastFailure() {
  static dos::ListingFailure failure;
  return failure;
}

dos::HostListing DirectoryEntries(const std::string& host_directory, const struct stat& status) {
  return KeptOrRead(status, [&] {
    struct stat opened {};
    WalkFailure failure;
    const int descriptor =
        OpenUnderLinkRule(host_directory, O_RDONLY, EntryKind::kDirectory, opened, failure);
    if (descriptor < 0 && !NotThere(failure)) LastFailure() = FailureOf(failure.error);
    return descriptor;
  });
}

dos::HostListing DirectoryEntries(const std::string& host_directory) {
  struct stat status {};
  if (stat(host_directory.c_str(), &status) == 0) return DirectoryEntries(host_directory, status);
  const int error = errno;
  LastFailure() = NotThere(WalkFailure{error, {}, {}}) ? dos::ListingFailure{} : FailureOf(error);
  return NoEntries();
}

dos::HostListing DirectoryEntries(int directory) {
  struct stat status {};
  if (fstat(directory, &status) != 0) status.st_mode = 0;
  return KeptOrRead(status, [&] {
    const int descriptor = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) LastFailure() = FailureOf(errno);
    return descriptor;
  });
}

void ForgetDirectoryListings() { KeptListings().clear(); }

void ForgetDirectoryListing(int directory) {
  struct stat status {};
  if (fstat(directory, &status) == 0) KeptListings().erase(Identity{status.st_dev, status.st_ino});
}

}  // namespace natalgen::host
