// TODAY.BIR replaced only when complete, on the POSIX file system.
#include "dos/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "dos/list_in_place.h"
#include "dos/text_file.h"
#include "host/posix/descriptor_io.h"
#include "host/posix/directory_listing.h"
#include "host/posix/ending_signals.h"
#include "host/posix/extended_attributes.h"
#include "host/posix/inode_flags.h"
#include "host/posix/link_rule.h"
#include "host/posix/list_lock.h"
#include "host/posix/list_target.h"
#include "host/posix/list_temporary.h"
#include "host/posix/room_reservation.h"

namespace natalgen::dos {

namespace {

// The permission bits an ordinary new file gets in the directory: what its default ACL
// gives, or else 0666 less the umask.
mode_t NewFileMode(int directory) {
  mode_t mode = 0;
  if (host::DefaultAclFileMode(directory, mode)) return mode;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The host path of another name in the directory of the target's host path.
std::string Beside(const host::ListTarget& target, const std::string& name) {
  return target.host_path.substr(0, target.host_path.size() - target.name.size()) + name;
}

// What standard error is told of a failure once the list is in place: the run has done
// its work, so it is no failure of the run.
std::string AfterTheList(const std::string& what, int error) {
  return "TODAY.BIR is in place, but " + what + " failed: " + std::strerror(error);
}

// A full disk or quota (no room, or no free inode) is an input or output failure at
// whatever step of putting the list in place it comes; any other failure there means the
// list cannot be put at its name.
FileFailure PlacementFailure(int error) {
  return error == ENOSPC || error == EDQUOT ? FileFailure::kInputOutput
                                            : FileFailure::kCannotCreate;
}

// What standard error is told of a named temporary file that could not be removed.
std::string LeftBehind(const std::string& path, int error) {
  return "the temporary file " + path + " could not be removed: " + std::strerror(error);
}

// A scratch file for a list that is to be copied into the target: in the target's own
// directory when it takes one, else in TMPDIR or /tmp. where becomes "" or
// " (built in /tmp)". None (-1) with errno when none takes one.
host::Descriptor CreateScratch(int directory, const host::ListTarget& target, bool may_name_there,
                               std::string& where) {
  // A run ended by a signal leaves no scratch file, not even a named one just made.
  host::EndingSignalsHeld held;
  const auto left_behind = [&](const std::string& path) {
    ThrowFileFailure(FileFailure::kCannotCreate, "create a temporary list for", target.host_path,
                     LeftBehind(path, errno));
  };
  std::string left;
  host::Descriptor scratch = host::CreateTemporary(
      directory, target.name, host::TemporaryUse::kScratch, may_name_there, left);
  if (scratch.get() >= 0) {
    where.clear();
    return scratch;
  }
  if (!left.empty()) left_behind(Beside(target, left));
  for (const std::string& place : host::TemporaryDirectories()) {
    struct stat status {};
    host::WalkFailure refused;
    host::Descriptor elsewhere(
        OpenUnderLinkRule(place, O_PATH, host::EntryKind::kDirectory, status, refused));
    if (elsewhere.get() < 0) continue;
    scratch = host::CreateTemporary(elsewhere.get(), target.name, host::TemporaryUse::kScratch,
                                    true, left);
    if (scratch.get() >= 0) {
      where = " (built in " + place + ")";
      return scratch;
    }
    if (!left.empty()) left_behind(place + "/" + left);
  }
  return scratch;
}

// Opens the regular file the target found, for writing over it, and for reading too where
// this user may (readable); it must still be that file.
host::Descriptor OpenForWritingOver(int directory, const host::ListTarget& target, bool& readable,
                                    const HeldNotice& held) {
  readable = faccessat(directory, target.name.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
  // Not blocking, so that a FIFO put there since, or another process's lease, cannot hang
  // the run.
  host::Descriptor opened = host::OpenLockedList(
      directory, target.name, (readable ? O_RDWR : O_WRONLY) | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
      target.host_path, held);
  struct stat status {};
  if (opened.get() < 0 || fstat(opened.get(), &status) != 0) {
    ThrowFileFailure(FileFailure::kCannotCreate, "replace", target.host_path, std::strerror(errno));
  }
  if (status.st_dev != target.status.st_dev || status.st_ino != target.status.st_ino) {
    throw host::ListTargetChanged{target.host_path};
  }
  fcntl(opened.get(), F_SETFL, fcntl(opened.get(), F_GETFL) & ~O_NONBLOCK);
  return opened;
}

// The steps of a list written in place, over descriptors.
class InPlaceOnPosix : public InPlaceSteps {
 public:
  InPlaceOnPosix(int target, bool readable, int list, const std::string& path)
      : target_(target), readable_(readable), list_(list), path_(path) {}

  void ReserveRoom(std::int64_t old_size, std::int64_t size) override {
    host::ReserveRoom(target_, readable_, old_size, size, path_);
  }
  std::size_t ReadList(std::int64_t at, std::span<char> block) override {
    ssize_t got;
    do {
      got = pread(list_, block.data(), block.size(), at);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) Fail(got < 0 ? errno : EIO);
    return static_cast<std::size_t>(got);
  }
  void WriteTarget(std::int64_t at, std::string_view bytes) override {
    for (std::size_t put = 0; put < bytes.size();) {
      const ssize_t n = pwrite(target_, bytes.data() + put, bytes.size() - put,
                               at + static_cast<std::int64_t>(put));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(errno);
      put += static_cast<std::size_t>(n);
    }
  }
  void EndAndFlushTarget(std::int64_t size) override {
    if (ftruncate(target_, size) != 0 || fsync(target_) != 0) Fail(errno);
  }

 private:
  [[noreturn]] void Fail(int error) {
    ThrowFileFailure(FileFailure::kInputOutput, "write", path_, std::strerror(error));
  }

  int target_;
  bool readable_;
  int list_;
  const std::string& path_;
};

}  // namespace

struct ReplacementFile::HostState {
  // Finds the target and begins the list the way it can be put there: host_path and
  // replaced_size become the target's. Throws ListTargetChanged where the target turns
  // out to be another file by then.
  void Begin(const std::string& dos_path, const std::string& spelling, std::string& host_path,
             std::int64_t& replaced_size);
  // The three ways of building a list, each throwing TextFileError where it cannot be
  // built. BeginReplace is false, and has left nothing, where the new file could not be
  // made what the old one was: the old one is then written over in place.
  void BeginCreate(const host::ListTarget& target, bool append_only_directory);
  bool BeginReplace(const host::ListTarget& target);
  void BeginInPlace(const host::ListTarget& target, bool may_name_there);
  // Creates the temporary file that is named at the end: 0 or the errno.
  int CreateToBeNamed(bool may_name);
  void CommitRename(const std::string& host_path);
  // Returns the size the old file had just before it was written over.
  off_t CommitInPlace(const std::string& host_path);
  // Removes the named temporary file and forgets it: "" or what could not be removed.
  std::string RemoveNamedTemporary();

  host::Descriptor list;       // the list as it is built
  host::Descriptor directory;  // the target's directory
  bool directory_syncable = false;
  // A new list in an append-only directory, which no rename may leave: linked to its name.
  bool link_as_list = false;
  host::Descriptor in_place;  // the target itself, when the list is copied into it
  bool in_place_readable = false;
  std::string name;              // the target's name in its directory
  std::string temporary_prefix;  // the host path of the directory, for the temporary's name
  std::string temporary_name;    // the temporary file's, while it has one there
  std::string built_in;     // for messages: where the list is built, when not beside the target
  std::string notes;        // for standard error, once the run ends
  unsigned mode = 0;        // the permissions the renamed list gets
  nlink_t other_names = 0;  // the replaced file's names besides the list's, which keep it
  HeldNotice held_notice;   // told of a wait for the target
};

ReplacementFile::ReplacementFile() : host_(std::make_unique<HostState>()) {}

ReplacementFile::~ReplacementFile() { Abandon(); }

bool ReplacementFile::IsOpen() const { return host_->list.get() >= 0; }

void ReplacementFile::BeginOnHost(const std::string& dos_path, const std::string& spelling) {
  host::ListUnfinishedOnEndingSignal();
  host_->held_notice = held_notice_;
  host::WhileTargetChanges([&] { host_->Begin(dos_path, spelling, host_path_, replaced_size_); });
}

void ReplacementFile::HostState::Begin(const std::string& dos_path, const std::string& spelling,
                                       std::string& host_path, std::int64_t& replaced_size) {
  host::ListTarget target = host::FindListTarget(dos_path, spelling);
  std::string in_place_reason;
  const ListWay placement = host::ChooseListPlacement(target, in_place_reason);
  const bool append_only_directory = host::FlagsOf(target.directory.get()).append_only;
  host_path = target.host_path;
  replaced_size = target.exists ? target.status.st_size : 0;
  name = target.name;
  temporary_prefix = Beside(target, "");
  directory_syncable = target.directory_readable;
  directory = std::move(target.directory);
  host::RemoveStaleTemporaries(directory.get(), name,
                               target.exists ? target.status.st_uid : geteuid());

  // Where a rename turns out unable to keep the old file what it was, the list is written
  // over it in place after all.
  if (placement == ListWay::kCreate) {
    BeginCreate(target, append_only_directory);
  } else if (placement != ListWay::kReplace || !BeginReplace(target)) {
    // Only a rename may replace a file of several names that a run chose to rename.
    if (placement == ListWay::kReplace && target.status.st_nlink > 1) {
      ThrowFileFailure(FileFailure::kCannotCreate, "replace", target.host_path,
                       host::SeveralNames(target.status) +
                           ", and its owner or extended attributes could not be kept");
    }
    BeginInPlace(target, !append_only_directory);
  }
  other_names = placement == ListWay::kReplace ? target.status.st_nlink - 1 : 0;
}

void ReplacementFile::HostState::BeginCreate(const host::ListTarget& target,
                                             bool append_only_directory) {
  link_as_list = append_only_directory;
  if (const int error = CreateToBeNamed(!link_as_list)) {
    ThrowFileFailure(PlacementFailure(error), "create", target.host_path, std::strerror(error));
  }
  mode = NewFileMode(directory.get());
}

bool ReplacementFile::HostState::BeginReplace(const host::ListTarget& target) {
  const int error = CreateToBeNamed(true);
  // The directory turned out not to take a new file.
  if (error == EACCES || error == EPERM) return false;
  if (error != 0) {
    ThrowFileFailure(PlacementFailure(error), "create", target.host_path, std::strerror(error));
  }
  // Nor may the new file lack the old one's owner or extended attributes.
  const struct stat& old = target.status;
  if (((old.st_uid != geteuid() || old.st_gid != getegid()) &&
       fchown(list.get(), old.st_uid, old.st_gid) != 0) ||
      host::CopyAttributes(directory.get(), name, old, list.get()) != 0) {
    list = host::Descriptor();
    notes = RemoveNamedTemporary();
    host::RefuseChangedTarget(directory.get(), target);
    return false;
  }
  mode = old.st_mode & 0777;
  return true;
}

void ReplacementFile::HostState::BeginInPlace(const host::ListTarget& target, bool may_name_there) {
  in_place = OpenForWritingOver(directory.get(), target, in_place_readable, held_notice);
  list = CreateScratch(directory.get(), target, may_name_there, built_in);
  if (list.get() < 0) {
    ThrowFileFailure(PlacementFailure(errno),
                     "create a temporary list (in its directory, TMPDIR or /tmp) for",
                     target.host_path, std::strerror(errno));
  }
}

int ReplacementFile::HostState::CreateToBeNamed(bool may_name) {
  // A run ended by a signal leaves no temporary file, not even one just made.
  host::EndingSignalsHeld held;
  list = host::CreateTemporary(directory.get(), name, host::TemporaryUse::kToBeNamed, may_name,
                               temporary_name);
  return list.get() < 0 ? errno : 0;
}

void ReplacementFile::WriteOnHost(std::string_view bytes) {
  if (const int error = host::WriteAll(host_->list.get(), bytes, host::WhenFull::kFail)) {
    ThrowFileFailure(FileFailure::kInputOutput, "write", host_path_ + host_->built_in,
                     std::strerror(error));
  }
}

void ReplacementFile::CommitOnHost() {
  if (host_->in_place.get() >= 0) {
    replaced_size_ = host_->CommitInPlace(host_path_);
  } else {
    host_->CommitRename(host_path_);
  }
}

void ReplacementFile::HostState::CommitRename(const std::string& host_path) {
  if (fchmod(list.get(), static_cast<mode_t>(mode)) != 0 || fsync(list.get()) != 0) {
    ThrowFileFailure(FileFailure::kInputOutput, "write", host_path, std::strerror(errno));
  }
  {
    // An ending signal comes before the list is in place or after it, never between; and
    // a name given to the temporary file here is gone again before one can come.
    host::EndingSignalsHeld held;
    if (link_as_list) {
      if (const int error = host::LinkTemporary(list.get(), directory.get(), name)) {
        ThrowFileFailure(PlacementFailure(error), "create", host_path, std::strerror(error));
      }
    } else {
      if (temporary_name.empty()) {
        if (const int error =
                host::NameTemporary(list.get(), directory.get(), name, temporary_name)) {
          ThrowFileFailure(PlacementFailure(error), "replace", host_path, std::strerror(error));
        }
      }
      const int error =
          renameat(directory.get(), temporary_name.c_str(), directory.get(), name.c_str()) == 0
              ? 0
              : errno;
      host::ForgetDirectoryListing(directory.get());
      if (error != 0) {
        std::string why = std::strerror(error);
        const std::string left = RemoveNamedTemporary();
        if (!left.empty()) why += "; " + left;
        ThrowFileFailure(PlacementFailure(error), "replace", host_path, why);
      }
      temporary_name.clear();
    }
    host::ListWrittenOnEndingSignal();
  }
  if (other_names > 0) {
    notes = host_path + " had " + std::to_string(other_names + 1) +
            " names: it was replaced by a new file, and " +
            (other_names == 1 ? "its other name keeps" : "its other names keep") + " the old list";
  }
  // The lock on the temporary file is held until it has no temporary name any more.
  if (close(list.Release()) != 0) {
    notes += (notes.empty() ? "" : "; ") + AfterTheList("closing it", errno);
  }
  // The new name lasts through a crash only once the directory is on disk too.
  if (directory_syncable && fsync(directory.get()) != 0 && errno != EINVAL) {
    notes += (notes.empty() ? "" : "; ") + AfterTheList("syncing its directory", errno);
  }
}

off_t ReplacementFile::HostState::CommitInPlace(const std::string& host_path) {
  // Runs that write over the same file take turns.
  host::LockList(in_place.get(), host_path, held_notice);
  struct stat built {};
  struct stat old {};
  if (fstat(list.get(), &built) != 0 || fstat(in_place.get(), &old) != 0) {
    ThrowFileFailure(FileFailure::kInputOutput, "write", host_path, std::strerror(errno));
  }
  // An ending signal from here on would leave the file part old, part new.
  host::EndingSignalsHeld held;
  InPlaceOnPosix steps(in_place.get(), in_place_readable, list.get(), host_path);
  WriteListInPlace(steps, old.st_size, built.st_size);
  host::ListWrittenOnEndingSignal();
  if (close(in_place.Release()) != 0) notes = AfterTheList("closing it", errno);
  return old.st_size;
}

std::string ReplacementFile::HostState::RemoveNamedTemporary() {
  if (temporary_name.empty()) return {};
  host::EndingSignalsHeld held;
  const int error = host::RemoveTemporary(directory.get(), temporary_name);
  host::RemoveFileOnEndingSignal(-1, "");
  const std::string path = temporary_prefix + temporary_name;
  temporary_name.clear();
  return error != 0 ? LeftBehind(path, error) : "";
}

std::string ReplacementFile::AbandonOnHost() {
  std::string notes = std::move(host_->notes);
  if (const std::string left = host_->RemoveNamedTemporary(); !left.empty()) {
    notes += (notes.empty() ? "" : "; ") + left;
  }
  // What is still open is closed with the rest of the state.
  *host_ = HostState();
  return notes;
}

}  // namespace natalgen::dos
