#include "dos/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dos/host_paths.h"
#include "dos/text_file.h"
#include "host/posix/ending_signals.h"

namespace natalgen::dos {

namespace {

// Lines are handed to the system in blocks of about this size.
constexpr std::size_t kWriteBlock = 64 * 1024;

// A list that cannot be put at its name, or one whose writing failed part-way.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  const FileFailure kind =
      what == "cannot write" ? FileFailure::kInputOutput : FileFailure::kCannotCreate;
  throw TextFileError(what + " " + path + ": " + std::strerror(error), kind);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permission bits an ordinary new file gets: 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Hands all of pending to the system and empties it.
void WriteAll(int fd, std::string& pending, const std::string& path) {
  std::size_t written = 0;
  while (written < pending.size()) {
    const ssize_t n = write(fd, pending.data() + written, pending.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", path, errno);
    }
    written += static_cast<std::size_t>(n);
  }
  pending.clear();
}

// The board often runs as another user, so the new list keeps the old one's owner and
// group where this user may give them (the superuser), or at least its group (one this
// user belongs to).
void KeepOwnerWherePossible(int fd, const struct stat& existing) {
  if (fchown(fd, existing.st_uid, existing.st_gid) == 0) return;
  if (fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0) return;
  // Neither is this user's to give: the list is this user's, as a file it creates would be.
}

}  // namespace

ReplacementFile::~ReplacementFile() { Abandon(); }

void ReplacementFile::Begin(const std::string& dosPath, const std::string& spelling) {
  Abandon();
  const std::string& typed = spelling.empty() ? dosPath : spelling;
  // The host would take a NUL inside the name as its end, and replace some other file.
  const std::size_t nul = dosPath.find('\0');
  if (nul != std::string::npos && nul + 1 != dosPath.size()) {
    throw TextFileError(
        "cannot create " + typed.substr(0, typed.find('\0')) + "...: a NUL byte in the name",
        FileFailure::kCannotCreate);
  }
  std::string target = HostPathOf(dosPath);
  if (target.empty())
    throw TextFileError("cannot create " + typed + ": no such drive", FileFailure::kCannotCreate);
  // Messages name the file as it was typed where the host has no spelling of its own.
  std::string shown = HostPathOf(typed);
  // A link is followed, so that the file it points to is the one replaced.
  if (char* resolved = realpath(target.c_str(), nullptr)) {
    target = resolved;
    shown = target;
    std::free(resolved);
  }

  // An existing list that this user may not write is not replaced: the run fails here,
  // before any record is read.
  struct stat existing {};
  if (stat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) Fail("cannot create", shown, EISDIR);
    if (access(target.c_str(), W_OK) != 0) Fail("cannot create", shown, errno);
  }

  std::string pattern = DirectoryOf(target) + "/." + NameOf(target) + ".XXXXXX";
  {
    // A run killed by a signal (a schedule's time limit, Ctrl-C) leaves no temporary file,
    // not even one that a signal finds just made.
    EndingSignalsHeld held;
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) Fail("cannot create", shown, errno);
    RemoveFileOnEndingSignal(pattern);
    fd_ = fd;
  }
  target_host_path_ = target;
  temporary_host_path_ = pattern;
  pending_.clear();
}

void ReplacementFile::WriteLines(std::string_view lines) {
  pending_ += lines;
  if (pending_.size() >= kWriteBlock) WriteAll(fd_, pending_, target_host_path_);
}

void ReplacementFile::Commit() {
  // Every failure leaves the temporary file for Abandon, or the destructor, to remove.
  if (fd_ < 0) throw TextFileError("cannot write " + target_host_path_ + ": it was never created");
  WriteAll(fd_, pending_, target_host_path_);
  struct stat existing {};
  mode_t mode = NewFileMode();
  if (stat(target_host_path_.c_str(), &existing) == 0) {
    KeepOwnerWherePossible(fd_, existing);
    mode = existing.st_mode & 0777;
  }
  if (fchmod(fd_, mode) != 0) Fail("cannot write", target_host_path_, errno);
  if (fsync(fd_) != 0) Fail("cannot write", target_host_path_, errno);
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) Fail("cannot write", target_host_path_, errno);
  {
    // An ending signal comes before the list is in place or after it, never between.
    EndingSignalsHeld held;
    if (rename(temporary_host_path_.c_str(), target_host_path_.c_str()) != 0) {
      Fail("cannot replace", target_host_path_, errno);
    }
    ListWrittenOnEndingSignal();
  }
  temporary_host_path_.clear();
}

void ReplacementFile::Abandon() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temporary_host_path_.empty()) {
    unlink(temporary_host_path_.c_str());
    RemoveFileOnEndingSignal("");
    temporary_host_path_.clear();
  }
  pending_.clear();
}

}  // namespace natalgen::dos
