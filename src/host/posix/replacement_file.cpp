// TODAY.BIR replaced only when complete, on the POSIX file system.
#include "dos/replacement_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "dos/text_file.h"
#include "host/posix/descriptor_io.h"
#include "host/posix/ending_signals.h"
#include "host/posix/list_target.h"

namespace natalgen::dos {

namespace {

// Lines are handed to the system, and the list copied, in blocks of about this size.
constexpr std::size_t kWriteBlock = 64 * 1024;

[[noreturn]] void Fail(FileFailure kind, const std::string& what, const std::string& path,
                       int error) {
  throw TextFileError(what + " " + path + ": " + std::strerror(error), kind);
}

// The permission bits an ordinary new file gets: 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Creates a file of a name not taken yet, ".NAME.XXXXXX", in the directory, and sets name
// to it. -1 with errno when the directory cannot take one.
int CreateTemporary(int directory, const std::string& base, std::string& name) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = "." + base + ".";
    for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
    const int fd =
        openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A temporary file without a name, for a list that is to be copied into the target: in
// the target's own directory when it takes one, else in TMPDIR or /tmp. where becomes
// "" or " (built in /tmp)".
int CreateNamelessTemporary(int directory, const std::string& base, std::string& where) {
  std::string name;
  int fd = CreateTemporary(directory, base, name);
  if (fd >= 0) {
    unlinkat(directory, name.c_str(), 0);
    where.clear();
    return fd;
  }
  for (const std::string& place : TemporaryDirectories()) {
    Descriptor elsewhere(open(place.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (elsewhere.get() < 0) continue;
    fd = CreateTemporary(elsewhere.get(), base, name);
    if (fd < 0) continue;
    unlinkat(elsewhere.get(), name.c_str(), 0);
    where = " (built in " + place + ")";
    return fd;
  }
  return -1;
}

// Opens the regular file the target found, for writing over it; it must still be that
// file.
int OpenForWritingOver(const ListTarget& target) {
  // Not blocking, so that a FIFO put there since cannot hang the run.
  const int fd = openat(target.directory.get(), target.name.c_str(),
                        O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) Fail(FileFailure::kCannotCreate, "cannot replace", target.host_path, errno);
  Descriptor opened(fd);
  struct stat status {};
  if (fstat(fd, &status) != 0)
    Fail(FileFailure::kCannotCreate, "cannot replace", target.host_path, errno);
  if (!S_ISREG(status.st_mode) || status.st_dev != target.status.st_dev ||
      status.st_ino != target.status.st_ino) {
    throw TextFileError("cannot replace " + target.host_path + ": it changed while it was opened",
                        FileFailure::kCannotCreate);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return opened.Release();
}

// Hands all of pending to the system and empties it.
void WritePending(int fd, std::string& pending, const std::string& path) {
  if (const int error = WriteAll(fd, pending)) {
    Fail(FileFailure::kInputOutput, "cannot write", path, error);
  }
  pending.clear();
}

// Copies the first size bytes of from into to, from the start.
void CopyInto(int to, int from, off_t size, const std::string& path) {
  std::vector<char> block(kWriteBlock);
  for (off_t done = 0; done < size;) {
    const ssize_t got = pread(from, block.data(), block.size(), done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) Fail(FileFailure::kInputOutput, "cannot write", path, got < 0 ? errno : EIO);
    for (ssize_t put = 0; put < got;) {
      const ssize_t n =
          pwrite(to, block.data() + put, static_cast<std::size_t>(got - put), done + put);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(FileFailure::kInputOutput, "cannot write", path, errno);
      put += n;
    }
    done += got;
  }
}

}  // namespace

ReplacementFile::~ReplacementFile() { Abandon(); }

void ReplacementFile::Begin(const std::string& dos_path, const std::string& spelling) {
  Abandon();
  ListUnfinishedOnEndingSignal();
  ListTarget target = FindListTarget(dos_path, spelling);
  std::string in_place_reason;
  ListPlacement placement = ChooseListPlacement(target, in_place_reason);
  target_host_path_ = target.host_path;
  name_ = target.name;
  built_in_.clear();
  pending_.clear();

  if (placement != ListPlacement::kWriteInPlace) {
    int error = 0;
    {
      // A run killed by a signal (a schedule's time limit, Ctrl-C) leaves no temporary
      // file, not even one that a signal finds just made.
      EndingSignalsHeld held;
      fd_ = CreateTemporary(target.directory.get(), name_, temporary_name_);
      error = errno;
      if (fd_ >= 0) RemoveFileOnEndingSignal(target.directory_path + "/" + temporary_name_);
    }
    if (fd_ < 0) temporary_name_.clear();
    // The directory turned out not to take a new file, or the new file not to take the
    // old one's owner: the old file is written over instead.
    if (fd_ < 0 && placement == ListPlacement::kRename && (error == EACCES || error == EPERM)) {
      placement = ListPlacement::kWriteInPlace;
    } else if (fd_ < 0) {
      Fail(FileFailure::kCannotCreate, "cannot create", target_host_path_, error);
    } else if (placement == ListPlacement::kRename &&
               (target.status.st_uid != geteuid() || target.status.st_gid != getegid()) &&
               fchown(fd_, target.status.st_uid, target.status.st_gid) != 0) {
      close(fd_);
      fd_ = -1;
      unlinkat(target.directory.get(), temporary_name_.c_str(), 0);
      RemoveFileOnEndingSignal("");
      temporary_name_.clear();
      placement = ListPlacement::kWriteInPlace;
    }
  }

  if (placement == ListPlacement::kWriteInPlace) {
    in_place_ = OpenForWritingOver(target);
    fd_ = CreateNamelessTemporary(target.directory.get(), name_, built_in_);
    if (fd_ < 0) {
      Fail(FileFailure::kCannotCreate,
           "cannot create a temporary list (in its directory, TMPDIR or /tmp) for",
           target_host_path_, errno);
    }
  } else {
    mode_ = target.exists ? target.status.st_mode & 0777 : NewFileMode();
  }
  directory_syncable_ = target.directory_readable;
  directory_ = target.directory.Release();
}

void ReplacementFile::WriteLines(std::string_view lines) {
  pending_ += lines;
  if (pending_.size() >= kWriteBlock) WritePending(fd_, pending_, target_host_path_ + built_in_);
}

void ReplacementFile::Commit() {
  // Every failure leaves the temporary file for Abandon, or the destructor, to remove.
  if (fd_ < 0) throw TextFileError("cannot write " + target_host_path_ + ": it was never created");
  WritePending(fd_, pending_, target_host_path_ + built_in_);
  if (in_place_ >= 0) {
    CommitInPlace();
  } else {
    CommitRename();
  }
  Abandon();  // only descriptors are left to close
}

void ReplacementFile::CommitRename() {
  if (fchmod(fd_, static_cast<mode_t>(mode_)) != 0 || fsync(fd_) != 0) {
    Fail(FileFailure::kInputOutput, "cannot write", target_host_path_, errno);
  }
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) Fail(FileFailure::kInputOutput, "cannot write", target_host_path_, errno);
  {
    // An ending signal comes before the list is in place or after it, never between.
    EndingSignalsHeld held;
    if (renameat(directory_, temporary_name_.c_str(), directory_, name_.c_str()) != 0) {
      Fail(FileFailure::kCannotCreate, "cannot replace", target_host_path_, errno);
    }
    ListWrittenOnEndingSignal();
  }
  temporary_name_.clear();
  // The new name lasts through a crash only once the directory is on disk too.
  if (directory_syncable_ && fsync(directory_) != 0 && errno != EINVAL) {
    Fail(FileFailure::kInputOutput, "cannot write the directory of", target_host_path_, errno);
  }
}

void ReplacementFile::CommitInPlace() {
  struct stat built {};
  struct stat old {};
  if (fstat(fd_, &built) != 0 || fstat(in_place_, &old) != 0) {
    Fail(FileFailure::kInputOutput, "cannot write", target_host_path_, errno);
  }
  // Runs that write over the same file take turns.
  while (flock(in_place_, LOCK_EX) != 0 && errno == EINTR) {
  }
  // An ending signal from here on would leave the file part old, part new.
  EndingSignalsHeld held;
  // The room for the whole list is taken before the old contents are touched, so that a
  // full disk or a file size limit fails while the old list is still whole.
  if (built.st_size > 0) {
    const int reserved = posix_fallocate(in_place_, 0, built.st_size);
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
      // Only room past the old end can have been added: it is taken back.
      struct stat now {};
      if (fstat(in_place_, &now) == 0 && now.st_size > old.st_size &&
          ftruncate(in_place_, old.st_size) != 0) {
        Fail(FileFailure::kInputOutput, "cannot write", target_host_path_, errno);
      }
      Fail(FileFailure::kInputOutput, "cannot write", target_host_path_, reserved);
    }
  }
  CopyInto(in_place_, fd_, built.st_size, target_host_path_);
  if (ftruncate(in_place_, built.st_size) != 0 || fsync(in_place_) != 0) {
    Fail(FileFailure::kInputOutput, "cannot write", target_host_path_, errno);
  }
  ListWrittenOnEndingSignal();
  const int fd = in_place_;
  in_place_ = -1;
  if (close(fd) != 0) Fail(FileFailure::kInputOutput, "cannot write", target_host_path_, errno);
}

void ReplacementFile::Abandon() {
  for (int* fd : {&fd_, &in_place_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  if (!temporary_name_.empty()) {
    unlinkat(directory_, temporary_name_.c_str(), 0);
    RemoveFileOnEndingSignal("");
    temporary_name_.clear();
  }
  if (directory_ >= 0) close(directory_);
  directory_ = -1;
  pending_.clear();
}

}  // namespace natalgen::dos
