#include "host/posix/list_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "dos/dos_errors.h"
#include "dos/dos_names.h"
#include "dos/lock_limit.h"
#include "dos/text_file.h"
#include "host/posix/board_rights.h"
#include "host/posix/directory_listing.h"
#include "host/posix/extended_attributes.h"
#include "host/posix/inode_flags.h"
#include "host/posix/link_rule.h"
#include "host/posix/list_temporary.h"
#include "host/posix/pseudo_file_systems.h"

namespace natalgen::host {

namespace {

// A walk to the list that failed: a directory on the way that the host has not got is
// named as it was typed; a link or a kind of file refused on the way is named itself.
// unlisted: what the look-up of the name said of a directory that could not be read.
[[noreturn]] void RefuseWalk(const std::string& host_path, const std::string& typed_path,
                             const WalkFailure& failure, const std::string& unlisted) {
  if (failure.path.empty()) {
    const bool denied = failure.error == EACCES || failure.error == EPERM;
    dos::ThrowFileFailure(
        dos::FileFailure::kCannotCreate, "create", typed_path,
        std::strerror(failure.error) + unlisted + (denied ? WorksAsNote() : std::string()));
  }
  dos::ThrowFileFailure(dos::FileFailure::kCannotCreate,
                        failure.refusal.empty() ? "create" : "replace", host_path,
                        failure.Reason(host_path));
}

// Whether the kernel lets only a file's owner (or one who may read and write it) give it
// another name. Not known is taken as not.
bool HardLinksProtected() {
  struct stat status {};
  WalkFailure failure;
  Descriptor setting(OpenUnderLinkRule("/proc/sys/fs/protected_hardlinks", O_RDONLY,
                                       EntryKind::kRegularFile, status, failure));
  char value = '0';
  return setting.get() >= 0 && read(setting.get(), &value, 1) == 1 && value == '1';
}

// The list's directory, opened to be synced where it may be read; one that may be
// searched but not read (mode 0333) stays opened as a path only.
Descriptor OpenListDirectory(int walked, bool& readable) {
  Descriptor opened(
      openat(walked, ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  readable = opened.get() >= 0;
  if (readable) return opened;
  return Descriptor(fcntl(walked, F_DUPFD_CLOEXEC, 0));
}

// True when this user may give a new file the owner and group of the old one.
bool CanKeepOwnerAndGroup(const struct stat& existing) {
  const uid_t user = geteuid();
  if (user == 0) return true;
  if (existing.st_uid != user) return false;
  if (existing.st_gid == getegid()) return true;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
  const int count = getgroups(static_cast<int>(groups.size()), groups.data());
  groups.resize(static_cast<std::size_t>(std::max(count, 0)));
  return std::find(groups.begin(), groups.end(), existing.st_gid) != groups.end();
}

// For a list this user may not write: whose it is and what to do, when it is another's.
std::string OwnerAdvice(uid_t owner) {
  const uid_t user = geteuid();
  if (owner == user) return {};
  return "; it belongs to " + UserName(owner) + ": chown it to " + UserName(user) + " or remove it";
}

bool MayWriteInto(int directory) { return faccessat(directory, ".", W_OK | X_OK, AT_EACCESS) == 0; }

}  // namespace

std::string SeveralNames(const struct stat& status) {
  return "it has " + std::to_string(status.st_nlink) +
         " names where the kernel does not protect hard links (fs.protected_hardlinks is 0), so "
         "a run as root replaces it only by a rename";
}

ListTarget FindListTarget(const std::string& dos_path, const std::string& spelling) {
  const std::string& typed = spelling.empty() ? dos_path : spelling;
  dos::RefuseNulInListName(dos_path, typed);
  ListTarget target;
  // A host path is looked up as it was typed, so that its exact spelling wins over a name
  // that differs only in case; a DOS name as the program has it, in capitals.
  const bool host_path = dos::ParseDosPath(typed).start == dos::PathStart::kHostRoot;
  target.host_path = dos::HostPathOf(host_path ? typed : dos_path);
  if (target.host_path.empty()) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create",
                          typed.substr(0, dos_path.find('\0')), "no such drive");
  }
  // A directory on the way that could not be listed may hold the name in another case.
  const std::optional<dos::UnlistedDirectory> unlisted = dos::LastUnlistedDirectory();
  if (unlisted && unlisted->failure.dos_error != dos::kAccessDenied) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create",
                          typed.substr(0, typed.find('\0')), dos::UnlistedText(*unlisted));
  }
  WalkedEntry entry;
  WalkFailure failure;
  // Parts of the name that the host has not got are shown as they were typed.
  if (!WalkToEntry(target.host_path, entry, failure)) {
    RefuseWalk(target.host_path, dos::HostPathOf(typed), failure,
               unlisted ? "; " + dos::UnlistedText(*unlisted) : std::string());
  }
  target.directory = OpenListDirectory(entry.directory.get(), target.directory_readable);
  if (target.directory.get() < 0) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create", entry.host_path,
                          std::strerror(errno));
  }
  target.directory_path = entry.directory_path;
  target.name = entry.name;
  target.host_path = entry.host_path;
  // Writing there would set one of the kernel's values, or fail part-way, not store a list.
  if (const std::string_view pseudo = PseudoFileSystemOf(target.directory.get()); !pseudo.empty()) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, entry.exists ? "replace" : "create",
                          target.host_path,
                          "its directory is on " + std::string(pseudo) + ", a pseudo file system");
  }
  target.through_link = entry.through_link;
  if (!entry.exists) return target;  // no file yet, or a link that leads to none
  if (!S_ISREG(entry.status.st_mode)) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "replace", target.host_path,
                          KindOf(entry.status.st_mode) + ", not a regular file");
  }
  // Where anyone may give any file a second name, one of another user's files under the
  // list's name is as good as a link planted there.
  const uid_t user = geteuid();
  if (entry.status.st_nlink > 1 && entry.status.st_uid != user && !HardLinksProtected()) {
    dos::ThrowFileFailure(
        dos::FileFailure::kCannotCreate, "replace", target.host_path,
        "a file of " + std::to_string(entry.status.st_nlink) + " names owned by " +
            UserName(entry.status.st_uid) + "; a run as " + UserName(user) +
            " writes over another user's file of several names only where the kernel "
            "protects hard links");
  }
  target.exists = true;
  target.status = entry.status;
  return target;
}

dos::ListWay ChooseListPlacement(const ListTarget& target, std::string& in_place_reason) {
  in_place_reason.clear();
  const bool directory_writable = MayWriteInto(target.directory.get());
  const int directory_error = errno;
  const InodeFlags directory_flags = FlagsOf(target.directory.get());
  if (!target.exists) {
    if (directory_flags.immutable) {
      dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create", target.host_path,
                            "its directory is immutable (chattr +i)");
    }
    if (!directory_writable) {
      dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create", target.host_path,
                            std::string(std::strerror(directory_error)) + WorksAsNote());
    }
    // Nothing may be renamed out of such a directory, nor a temporary name removed again:
    // the new list is linked into it from a file without a name, or not made at all.
    if (directory_flags.append_only && !MayLinkNamelessFile(target.directory.get())) {
      dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create", target.host_path,
                            "its directory is append-only (chattr +a), and no file without a "
                            "name can be made there and linked to it (O_TMPFILE and /proc)");
    }
    return dos::ListWay::kCreate;
  }
  // Neither a rename nor a write in place could replace such a file, whoever runs.
  const InodeFlags flags = FlagsOf(target.directory.get(), target.name);
  if (flags.immutable) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "replace", target.host_path,
                          "it is immutable (chattr +i)");
  }
  if (flags.append_only) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "replace", target.host_path,
                          "it is append-only (chattr +a)");
  }
  // An existing list that this user may not write is not replaced: the run fails here,
  // before any record is read.
  if (faccessat(target.directory.get(), target.name.c_str(), W_OK, AT_EACCESS) != 0) {
    const std::string why = std::strerror(errno);
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "replace", target.host_path,
                          why + OwnerAdvice(target.status.st_uid) + WorksAsNote());
  }
  // Where anyone may give root's own files a second name, root writes over no file of
  // several names: the name gets a new file, and the others keep the old one.
  if (target.status.st_nlink > 1 && geteuid() == 0 && !HardLinksProtected()) {
    std::string why;
    if (directory_flags.append_only) {
      why = "its directory is append-only";
    } else if (!directory_writable) {
      why = "its directory is not writable";
    } else if (!MayKeepAttributes(target.directory.get(), target.name, target.status)) {
      why = "its extended attributes could not be kept";
    } else {
      return dos::ListWay::kReplace;
    }
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "replace", target.host_path,
                          SeveralNames(target.status) + ", and " + why);
  }
  // A rename gives the name a new file; where that would lose what the old one was, the
  // old one is written over instead.
  if (target.through_link) {
    in_place_reason = "a symbolic link leads to it";
  } else if (target.status.st_nlink > 1) {
    in_place_reason = "it has " + std::to_string(target.status.st_nlink) + " links";
  } else if (directory_flags.append_only) {
    // Nothing may be renamed out of it, nor a temporary name removed again.
    in_place_reason = "its directory is append-only";
  } else if (!directory_writable) {
    in_place_reason = "its directory is not writable";
  } else if (!CanKeepOwnerAndGroup(target.status)) {
    in_place_reason = "its owner or group could not be kept";
  } else if (!MayKeepAttributes(target.directory.get(), target.name, target.status)) {
    RefuseChangedTarget(target.directory.get(), target);
    in_place_reason = "its extended attributes could not be kept";
  } else {
    return dos::ListWay::kReplace;
  }
  if (!directory_writable) {
    const std::vector<std::string> places = TemporaryDirectories();
    if (std::none_of(places.begin(), places.end(), [](const std::string& place) {
          return faccessat(AT_FDCWD, place.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
        })) {
      dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "replace", target.host_path,
                            "no directory to build the list in (its own, TMPDIR or /tmp)");
    }
  }
  return dos::ListWay::kWriteInPlace;
}

void RefuseChangedTarget(int directory, const ListTarget& target) {
  struct stat now {};
  const bool there = fstatat(directory, target.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
  if (there != target.exists ||
      (there && (now.st_dev != target.status.st_dev || now.st_ino != target.status.st_ino))) {
    ForgetDirectoryListing(directory);  // the next look reads the directory afresh
    throw ListTargetChanged{target.host_path};
  }
}

void WhileTargetChanges(const std::function<void()>& begin) {
  // Each look takes a moment, and another run's rename lands inside one only now and then;
  // runs started together finish together, so the next look waits a moment of its own.
  constexpr int kLooks = 8;
  constexpr int kLongestPauseMs = 20;
  static std::minstd_rand random{std::random_device{}()};
  const auto deadline = std::chrono::steady_clock::now() + dos::kListLockLimit;
  for (int look = 1;; ++look) {
    try {
      begin();
      return;
    } catch (const ListTargetChanged& changed) {
      if (look == kLooks || std::chrono::steady_clock::now() >= deadline) {
        dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "replace", changed.host_path,
                              "another process replaced it each of the " + std::to_string(look) +
                                  " times it was looked at");
      }
      std::uniform_int_distribution<int> pause(1, kLongestPauseMs);
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    }
  }
}

std::vector<std::string> TemporaryDirectories() {
  std::vector<std::string> places;
  const char* chosen = std::getenv("TMPDIR");
  if (chosen != nullptr && chosen[0] == '/') places.emplace_back(chosen);
  places.emplace_back("/tmp");
  return places;
}

}  // namespace natalgen::host
