/*
 * Stands between the test program and the file system calls it makes, to raise a signal after a
 * chosen call or to make chosen calls fail. The setters store their settings in globals that stay
 * in force until set again. Each __wrap_ function first checks whether its call is to fail, where
 * such a setting exists, and otherwise makes the real call; both ways end in Counted, so a failed
 * call takes a number like any other.
 */
#include "support/placement_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <string>
#include <string_view>

namespace natalgen::testing {

namespace {

// These globals are plain variables without locking, shared by the setters and the wrappers.
long g_raise_at = 0;  // 0: nothing is counted
long g_calls = 0;
int g_signal = 0;
int g_sync_error = 0;
int g_removal_error = 0;
int g_attribute_error = 0;
int g_attribute_removal_error = 0;
bool g_nameless_refused = false;
int g_listing_error = 0;
std::string g_unlisted_name;

}  // namespace

// Starts the count again from 0. A number higher than the calls made raises nothing but still
// counts, so CallsMade can tell how many there are; with 0 the count stays at 0.
void RaiseAfterCall(long at, int signal_number) {
  g_raise_at = at;
  g_calls = 0;
  g_signal = signal_number;
}

long CallsMade() { return g_calls; }

void FailDirectorySyncs(int error_number) { g_sync_error = error_number; }

void FailRemovals(int error_number) { g_removal_error = error_number; }

void FailAttributeWrites(int error_number) { g_attribute_error = error_number; }

void FailAttributeRemovals(int error_number) { g_attribute_removal_error = error_number; }

void RefuseNamelessFiles(bool refused) { g_nameless_refused = refused; }

void FailDirectoryListings(int error_number, const std::string& name) {
  g_listing_error = error_number;
  g_unlisted_name = name;
}

namespace {

// Counts a call that has returned result, raising the signal at its number; errno is kept.
template <typename Result>
Result Counted(Result result) {
  // With g_raise_at at 3, the third call raises the signal; the fourth makes the count 4, so it is
  // raised once. When g_raise_at is 0 the increment is not reached.
  if (g_raise_at > 0 && ++g_calls == g_raise_at) {
    // A handler run by raise may change errno, which the caller still needs to read for its own
    // call.
    const int error = errno;
    raise(g_signal);
    errno = error;
  }
  return result;
}

// Whether an open is that of the directory FailDirectoryListings names, to be listed.
bool UnlistedDirectory(const char* path, int flags) {
  // O_TMPFILE contains the bit of O_DIRECTORY, so it must be ruled out by comparing all its bits,
  // or making a nameless file would look like a listing.
  if (g_listing_error == 0 || (flags & O_TMPFILE) == O_TMPFILE || (flags & O_DIRECTORY) == 0 ||
      (flags & O_PATH) != 0) {
    return false;
  }
  const std::string_view text = path;
  // Only the last component counts: tmp/a/out gives out. Without a slash find_last_of returns
  // npos, and npos + 1 wraps to 0, which keeps the whole text.
  return text.substr(text.find_last_of('/') + 1) == g_unlisted_name;
}

template <typename Result>
Result Failing(int error_number, Result result) {
  // Set before Counted, which saves and restores it around the signal. The system is never asked,
  // so nothing changes on disk.
  errno = error_number;
  return Counted(result);
}

}  // namespace

}  // namespace natalgen::testing

using natalgen::testing::Counted;
using natalgen::testing::Failing;

// The linker sends every such call of the test program here, and __real_X to the system.
extern "C" {
int __real_openat64(int directory, const char* path, int flags, ...);
int __real___openat64_2(int directory, const char* path, int flags);
int __real_close(int fd);
int __real_fstat64(int fd, struct stat* status);
int __real_fstatat64(int directory, const char* path, struct stat* status, int flags);
int __real_statx(int directory, const char* path, int flags, unsigned mask, struct statx* status);
int __real_faccessat(int directory, const char* path, int mode, int flags);
int __real_flock(int fd, int operation);
int __real_fchown(int fd, uid_t user, gid_t group);
int __real_fchmod(int fd, mode_t mode);
int __real_fsync(int fd);
int __real_linkat(int from_directory, const char* from, int to_directory, const char* to,
                  int flags);
int __real_renameat(int from_directory, const char* from, int to_directory, const char* to);
int __real_unlinkat(int directory, const char* path, int flags);
int __real_ftruncate64(int fd, off_t length);
int __real_posix_fallocate64(int fd, off_t offset, off_t length);
int __real_fallocate64(int fd, int mode, off_t offset, off_t length);
ssize_t __real_pwrite64(int fd, const void* bytes, std::size_t count, off_t offset);
ssize_t __real_write(int fd, const void* bytes, std::size_t count);
int __real_fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags);
int __real_fremovexattr(int fd, const char* name);

int __wrap_openat64(int directory, const char* path, int flags, ...) {
  mode_t mode = 0;
  // The mode may be read only when the caller passed one, which these flags tell; reading an
  // absent argument is undefined. Otherwise 0 is handed on and the system ignores it.
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, unsigned));
    va_end(arguments);
  }
  // Checked before the real open, so no file is made.
  if (natalgen::testing::g_nameless_refused && (flags & O_TMPFILE) == O_TMPFILE) {
    return Failing(EOPNOTSUPP, -1);
  }
  if (natalgen::testing::UnlistedDirectory(path, flags)) {
    return Failing(natalgen::testing::g_listing_error, -1);
  }
  return Counted(__real_openat64(directory, path, flags, mode));
}
// What an open without a mode whose flags the compiler cannot see becomes under
// _FORTIFY_SOURCE.
int __wrap___openat64_2(int directory, const char* path, int flags) {
  // A nameless file needs a mode and so does not come through this form, which is why
  // g_nameless_refused is not looked at.
  if (natalgen::testing::UnlistedDirectory(path, flags)) {
    return Failing(natalgen::testing::g_listing_error, -1);
  }
  return Counted(__real___openat64_2(directory, path, flags));
}
// The signal comes when the descriptor is already closed, so a handler must not count on it.
int __wrap_close(int fd) { return Counted(__real_close(fd)); }
int __wrap_fstat64(int fd, struct stat* status) { return Counted(__real_fstat64(fd, status)); }
int __wrap_fstatat64(int directory, const char* path, struct stat* status, int flags) {
  return Counted(__real_fstatat64(directory, path, status, flags));
}
int __wrap_statx(int directory, const char* path, int flags, unsigned mask, struct statx* status) {
  return Counted(__real_statx(directory, path, flags, mask, status));
}
int __wrap_faccessat(int directory, const char* path, int mode, int flags) {
  return Counted(__real_faccessat(directory, path, mode, flags));
}
int __wrap_flock(int fd, int operation) { return Counted(__real_flock(fd, operation)); }
int __wrap_fchown(int fd, uid_t user, gid_t group) {
  return Counted(__real_fchown(fd, user, group));
}
int __wrap_fchmod(int fd, mode_t mode) { return Counted(__real_fchmod(fd, mode)); }
int __wrap_fsync(int fd) {
  struct stat status {};
  // Asks through __real_fstat64, because the wrapped call would be counted and shift the numbers.
  // Syncs of ordinary files go through even while those of directories fail.
  if (natalgen::testing::g_sync_error != 0 && __real_fstat64(fd, &status) == 0 &&
      S_ISDIR(status.st_mode)) {
    return Failing(natalgen::testing::g_sync_error, -1);
  }
  return Counted(__real_fsync(fd));
}
int __wrap_linkat(int from_directory, const char* from, int to_directory, const char* to,
                  int flags) {
  return Counted(__real_linkat(from_directory, from, to_directory, to, flags));
}
// A signal here arrives with the new name already in place but before the caller has seen the
// result.
int __wrap_renameat(int from_directory, const char* from, int to_directory, const char* to) {
  return Counted(__real_renameat(from_directory, from, to_directory, to));
}
int __wrap_unlinkat(int directory, const char* path, int flags) {
  // Applies to every unlinkat, with AT_REMOVEDIR too, whatever the path; the name stays where it
  // is.
  if (natalgen::testing::g_removal_error != 0) {
    return Failing(natalgen::testing::g_removal_error, -1);
  }
  return Counted(__real_unlinkat(directory, path, flags));
}
int __wrap_ftruncate64(int fd, off_t length) { return Counted(__real_ftruncate64(fd, length)); }
// Unlike its neighbours, posix_fallocate returns the error number itself instead of setting errno;
// Counted hands it on unchanged.
int __wrap_posix_fallocate64(int fd, off_t offset, off_t length) {
  return Counted(__real_posix_fallocate64(fd, offset, length));
}
int __wrap_fallocate64(int fd, int mode, off_t offset, off_t length) {
  return Counted(__real_fallocate64(fd, mode, offset, length));
}
ssize_t __wrap_pwrite64(int fd, const void* bytes, std::size_t count, off_t offset) {
  return Counted(__real_pwrite64(fd, bytes, count, offset));
}
// Counts whatever the descriptor is, so a write to a terminal or pipe that comes through here
// takes a number as well.
ssize_t __wrap_write(int fd, const void* bytes, std::size_t count) {
  return Counted(__real_write(fd, bytes, count));
}
int __wrap_fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags) {
  if (natalgen::testing::g_attribute_error != 0) {
    return Failing(natalgen::testing::g_attribute_error, -1);
  }
  return Counted(__real_fsetxattr(fd, name, value, size, flags));
}
int __wrap_fremovexattr(int fd, const char* name) {
  // Kept apart from g_attribute_error, so a test can let an attribute be written and then fail its
  // removal.
  if (natalgen::testing::g_attribute_removal_error != 0) {
    return Failing(natalgen::testing::g_attribute_removal_error, -1);
  }
  return Counted(__real_fremovexattr(fd, name));
}
}
