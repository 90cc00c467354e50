// TODAY.BIR replaced only when complete, on the POSIX file system.
#include "dos/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "dos/text_file.h"
#include "host/posix/descriptor_io.h"
#include "host/posix/ending_signals.h"
#include "host/posix/list_lock.h"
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
  // Not blocking, so that a FIFO put there since, or another process's lease, cannot hang
  // the run.
  const int fd = OpenLockedList(target.directory.get(), target.name,
                                O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, target.host_path);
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

struct ReplacementFile::HostState {
  void CommitRename();
  void CommitInPlace();

  int fd = -1;         // the list as it is built
  int directory = -1;  // the target's directory
  bool directory_syncable = false;
  int in_place = -1;           // the target itself, when the list is copied into it
  std::string name;            // the target's name in its directory
  std::string temporary_name;  // the temporary file's, while it has one there
  std::string target_host_path;
  std::string built_in;  // for messages: where the list is built, when not beside the target
  std::string pending;
  unsigned mode = 0;  // the permissions the renamed list gets
};

ReplacementFile::ReplacementFile() : host_(std::make_unique<HostState>()) {}

ReplacementFile::~ReplacementFile() { Abandon(); }

bool ReplacementFile::IsOpen() const { return host_->fd >= 0; }

void ReplacementFile::Begin(const std::string& dos_path, const std::string& spelling) {
  Abandon();
  ListUnfinishedOnEndingSignal();
  ListTarget target = FindListTarget(dos_path, spelling);
  std::string in_place_reason;
  ListWay placement = ChooseListPlacement(target, in_place_reason);
  host_->target_host_path = target.host_path;
  host_->name = target.name;
  host_->built_in.clear();
  host_->pending.clear();

  if (placement != ListWay::kWriteInPlace) {
    int error = 0;
    {
      // A run killed by a signal (a schedule's time limit, Ctrl-C) leaves no temporary
      // file, not even one that a signal finds just made.
      EndingSignalsHeld held;
      host_->fd = CreateTemporary(target.directory.get(), host_->name, host_->temporary_name);
      error = errno;
      if (host_->fd >= 0)
        RemoveFileOnEndingSignal(target.directory_path + "/" + host_->temporary_name);
    }
    if (host_->fd < 0) host_->temporary_name.clear();
    // The directory turned out not to take a new file, or the new file not to take the
    // old one's owner: the old file is written over instead.
    if (host_->fd < 0 && placement == ListWay::kReplace && (error == EACCES || error == EPERM)) {
      placement = ListWay::kWriteInPlace;
    } else if (host_->fd < 0) {
      Fail(FileFailure::kCannotCreate, "cannot create", host_->target_host_path, error);
    } else if (placement == ListWay::kReplace &&
               (target.status.st_uid != geteuid() || target.status.st_gid != getegid()) &&
               fchown(host_->fd, target.status.st_uid, target.status.st_gid) != 0) {
      close(host_->fd);
      host_->fd = -1;
      unlinkat(target.directory.get(), host_->temporary_name.c_str(), 0);
      RemoveFileOnEndingSignal("");
      host_->temporary_name.clear();
      placement = ListWay::kWriteInPlace;
    }
  }

  if (placement == ListWay::kWriteInPlace) {
    host_->in_place = OpenForWritingOver(target);
    host_->fd = CreateNamelessTemporary(target.directory.get(), host_->name, host_->built_in);
    if (host_->fd < 0) {
      Fail(FileFailure::kCannotCreate,
           "cannot create a temporary list (in its directory, TMPDIR or /tmp) for",
           host_->target_host_path, errno);
    }
  } else {
    host_->mode = target.exists ? target.status.st_mode & 0777 : NewFileMode();
  }
  host_->directory_syncable = target.directory_readable;
  host_->directory = target.directory.Release();
}

void ReplacementFile::WriteLines(std::string_view lines) {
  host_->pending += lines;
  if (host_->pending.size() >= kWriteBlock)
    WritePending(host_->fd, host_->pending, host_->target_host_path + host_->built_in);
}

void ReplacementFile::Commit() {
  // Every failure leaves the temporary file for Abandon, or the destructor, to remove.
  if (host_->fd < 0)
    throw TextFileError("cannot write " + host_->target_host_path + ": it was never created");
  WritePending(host_->fd, host_->pending, host_->target_host_path + host_->built_in);
  if (host_->in_place >= 0) {
    host_->CommitInPlace();
  } else {
    host_->CommitRename();
  }
  Abandon();  // only descriptors are left to close
}

void ReplacementFile::HostState::CommitRename() {
  if (fchmod(fd, static_cast<mode_t>(mode)) != 0 || fsync(fd) != 0) {
    Fail(FileFailure::kInputOutput, "cannot write", target_host_path, errno);
  }
  const int built = fd;
  fd = -1;
  if (close(built) != 0) Fail(FileFailure::kInputOutput, "cannot write", target_host_path, errno);
  {
    // An ending signal comes before the list is in place or after it, never between.
    EndingSignalsHeld held;
    if (renameat(directory, temporary_name.c_str(), directory, name.c_str()) != 0) {
      Fail(FileFailure::kCannotCreate, "cannot replace", target_host_path, errno);
    }
    ListWrittenOnEndingSignal();
  }
  temporary_name.clear();
  // The new name lasts through a crash only once the directory is on disk too.
  if (directory_syncable && fsync(directory) != 0 && errno != EINVAL) {
    Fail(FileFailure::kInputOutput, "cannot write the directory of", target_host_path, errno);
  }
}

void ReplacementFile::HostState::CommitInPlace() {
  struct stat built {};
  struct stat old {};
  if (fstat(fd, &built) != 0 || fstat(in_place, &old) != 0) {
    Fail(FileFailure::kInputOutput, "cannot write", target_host_path, errno);
  }
  // Runs that write over the same file take turns.
  LockList(in_place, target_host_path);
  // An ending signal from here on would leave the file part old, part new.
  EndingSignalsHeld held;
  // The room for the whole list is taken before the old contents are touched, so that a
  // full disk or a file size limit fails while the old list is still whole.
  if (built.st_size > 0) {
    const int reserved = posix_fallocate(in_place, 0, built.st_size);
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
      // Only room past the old end can have been added: it is taken back.
      struct stat now {};
      if (fstat(in_place, &now) == 0 && now.st_size > old.st_size &&
          ftruncate(in_place, old.st_size) != 0) {
        Fail(FileFailure::kInputOutput, "cannot write", target_host_path, errno);
      }
      Fail(FileFailure::kInputOutput, "cannot write", target_host_path, reserved);
    }
  }
  CopyInto(in_place, fd, built.st_size, target_host_path);
  if (ftruncate(in_place, built.st_size) != 0 || fsync(in_place) != 0) {
    Fail(FileFailure::kInputOutput, "cannot write", target_host_path, errno);
  }
  ListWrittenOnEndingSignal();
  const int target = in_place;
  in_place = -1;
  if (close(target) != 0) Fail(FileFailure::kInputOutput, "cannot write", target_host_path, errno);
}

void ReplacementFile::Abandon() {
  for (int* fd : {&host_->fd, &host_->in_place}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  if (!host_->temporary_name.empty()) {
    unlinkat(host_->directory, host_->temporary_name.c_str(), 0);
    RemoveFileOnEndingSignal("");
    host_->temporary_name.clear();
  }
  if (host_->directory >= 0) close(host_->directory);
  host_->directory = -1;
  host_->pending.clear();
}

}  // namespace natalgen::dos
