// Temporary files of a list: without a name where the file system allows, else named and
// removed through the directory's descriptor.
#include "host/posix/list_temporary.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>
#include <vector>

#include "dos/list_temporary_name.h"
#include "host/posix/directory_listing.h"
#include "host/posix/ending_signals.h"

namespace natalgen::host {

namespace {

constexpr int kAttempts = 100;

static_assert(dos::kLongestHostName == NAME_MAX);

std::string FreshName(const std::string& list) {
  static std::mt19937_64 random{std::random_device{}()};
  return dos::TemporaryListName(list, random());
}

bool SameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// linkat names a file that has none through its descriptor's entry in /proc.
std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool ReachableThroughProc(int fd) {
  struct stat own {};
  struct stat through {};
  return fstat(fd, &own) == 0 && stat(ProcPath(fd).c_str(), &through) == 0 &&
         SameFile(own, through);
}

// Creates a locked file under a fresh temporary name: the descriptor, or none (-1) with
// errno.
Descriptor CreateNamed(int directory, const std::string& list, std::string& name) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    name = FreshName(list);
    Descriptor named_file(
        openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    const int fd = named_file.get();
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    // Between the creation and the lock another run may have taken the file for a stale
    // one and removed it: then another is made.
    struct stat own {};
    struct stat named {};
    ForgetDirectoryListing(directory);
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &own) == 0 &&
        fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(own, named)) {
      return named_file;
    }
    named_file = Descriptor();
    errno = EEXIST;
  }
  name.clear();
  return Descriptor();
}

}  // namespace

Descriptor CreateTemporary(int directory, const std::string& list, TemporaryUse use, bool may_name,
                           std::string& name) {
  name.clear();
  Descriptor file(openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (file.get() >= 0 && use == TemporaryUse::kToBeNamed && !ReachableThroughProc(file.get())) {
    file = Descriptor();
    errno = EOPNOTSUPP;
  }
  if (file.get() >= 0) {
    // No other process can open a file without a name, so the lock is always granted.
    static_cast<void>(flock(file.get(), LOCK_EX | LOCK_NB));
    return file;
  }
  // A file system, or a kernel, without such files.
  if ((errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) || !may_name) return file;
  file = CreateNamed(directory, list, name);
  if (file.get() < 0) return file;
  if (use == TemporaryUse::kToBeNamed) {
    RemoveFileOnEndingSignal(directory, name);
    return file;
  }
  if (const int error = RemoveTemporary(directory, name)) {
    file = Descriptor();
    errno = error;
    return file;  // name says what was left
  }
  name.clear();
  return file;
}

bool MayLinkNamelessFile(int directory) {
  const Descriptor file(openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  return file.get() >= 0 && ReachableThroughProc(file.get());
}

int LinkTemporary(int fd, int directory, const std::string& as) {
  if (linkat(AT_FDCWD, ProcPath(fd).c_str(), directory, as.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    return errno;
  }
  ForgetDirectoryListing(directory);
  return 0;
}

int NameTemporary(int fd, int directory, const std::string& list, std::string& name) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    name = FreshName(list);
    const int error = LinkTemporary(fd, directory, name);
    if (error != EEXIST) {
      if (error != 0) name.clear();
      return error;
    }
  }
  name.clear();
  return EEXIST;
}

int RemoveTemporary(int directory, const std::string& name) {
  if (unlinkat(directory, name.c_str(), 0) != 0) return errno == ENOENT ? 0 : errno;
  ForgetDirectoryListing(directory);
  return 0;
}

void RemoveStaleTemporaries(int directory, const std::string& list, uid_t list_owner) {
  // The listing the list's name was resolved with, most often; a directory that may not be
  // read has none and is not looked through.
  std::vector<std::string> found;
  const dos::HostListing listing = DirectoryEntries(directory);
  for (const dos::HostEntry& entry : *listing) {
    if (dos::IsTemporaryListName(entry.name, list, false)) found.push_back(entry.name);
  }

  const uid_t user = geteuid();
  for (const std::string& name : found) {
    Descriptor file(
        openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    struct stat named {};
    // Only this user's own and the list's owner's, of those only what no live run holds,
    // and only while the name still leads to the file that was locked.
    if (file.get() < 0 || fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        (opened.st_uid != user && opened.st_uid != list_owner) ||
        flock(file.get(), LOCK_EX | LOCK_NB) != 0 ||
        fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(opened, named)) {
      continue;
    }
    // What cannot be removed is no part of this run's list; a later run tries again.
    static_cast<void>(RemoveTemporary(directory, name));
  }
}

}  // namespace natalgen::host
