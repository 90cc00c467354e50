#include "host/posix/list_target.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "dos/host_paths.h"
#include "dos/text_file.h"
#include "host/posix/extended_attributes.h"
#include "host/posix/inode_flags.h"

namespace natalgen::dos {

namespace {

// As many links in a row as the host itself follows before it gives up.
constexpr int kMostLinks = 40;

[[noreturn]] void Refuse(const std::string& what, const std::string& path, const std::string& why) {
  throw TextFileError(what + " " + path + ": " + why, FileFailure::kCannotCreate);
}

[[noreturn]] void Refuse(const std::string& what, const std::string& path, int error) {
  Refuse(what, path, std::strerror(error));
}

// "bob (uid 1000)", or "uid 1000" for a user without a name.
std::string UserName(uid_t user) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  const std::string number = "uid " + std::to_string(user);
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return number;
  }
  return std::string(found->pw_name) + " (" + number + ")";
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// Opens the directory a path names, relative to base. One that may be searched but not
// read (mode 0333) is opened as a path only.
Descriptor OpenDirectory(int base, const std::string& path, bool& readable) {
  int fd = openat(base, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  readable = fd >= 0;
  if (fd < 0 && errno == EACCES) fd = openat(base, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return Descriptor(fd);
}

// Moves the target on to where the link at its name leads.
void FollowLink(ListTarget& target) {
  const std::string link_path = target.host_path;
  std::string text(PATH_MAX, '\0');
  const ssize_t length =
      readlinkat(target.directory.get(), target.name.c_str(), text.data(), text.size());
  if (length < 0) Refuse("cannot replace", link_path, errno);
  if (length == 0 || static_cast<std::size_t>(length) == text.size()) {
    Refuse("cannot replace", link_path, ENAMETOOLONG);
  }
  text.resize(static_cast<std::size_t>(length));

  const std::filesystem::path link_text(text);
  const std::string name = link_text.filename().string();
  const std::string host_path = text.front() == '/' ? text : JoinPath(target.directory_path, text);
  if (name.empty() || name == "." || name == "..") {
    Refuse("cannot replace", link_path, "a symbolic link to a directory, not to a regular file");
  }
  if (link_text.has_parent_path()) {
    const std::string directory = link_text.parent_path().string();
    bool readable = false;
    Descriptor opened = OpenDirectory(target.directory.get(), directory, readable);
    if (opened.get() < 0) Refuse("cannot create", host_path, errno);
    target.directory = std::move(opened);
    target.directory_readable = readable;
    target.directory_path = host_path.substr(0, host_path.size() - name.size() - 1);
    if (target.directory_path.empty()) target.directory_path = "/";
  }
  target.name = name;
  target.host_path = host_path;
  target.through_link = true;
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

bool MayWriteInto(int directory) { return faccessat(directory, ".", W_OK | X_OK, AT_EACCESS) == 0; }

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) close(fd_);
}

int Descriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

ListTarget FindListTarget(const std::string& dos_path, const std::string& spelling) {
  const std::string& typed = spelling.empty() ? dos_path : spelling;
  RefuseNulInListName(dos_path, typed);
  ListTarget target;
  target.host_path = HostPathOf(dos_path);
  if (target.host_path.empty()) {
    Refuse("cannot create", typed.substr(0, dos_path.find('\0')), "no such drive");
  }
  const std::filesystem::path host_path(target.host_path);
  target.directory_path = host_path.has_parent_path() ? host_path.parent_path().string() : ".";
  target.name = host_path.filename().string();
  target.directory = OpenDirectory(AT_FDCWD, target.directory_path, target.directory_readable);
  // Parts of the name that the host has not got are shown as they were typed.
  if (target.directory.get() < 0) Refuse("cannot create", HostPathOf(typed), errno);

  const uid_t user = geteuid();
  for (int links = 0;; ++links) {
    struct stat status {};
    if (fstatat(target.directory.get(), target.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) Refuse("cannot create", target.host_path, errno);
      return target;  // no file yet, or a link of this user's that leads to none
    }
    if (S_ISREG(status.st_mode)) {
      target.exists = true;
      target.status = status;
      return target;
    }
    if (!S_ISLNK(status.st_mode)) {
      Refuse("cannot replace", target.host_path, KindOf(status.st_mode) + ", not a regular file");
    }
    // Anyone who may write the directory may plant a link there; only this user's own
    // links say where this user's list belongs.
    if (status.st_uid != user) {
      Refuse("cannot replace", target.host_path,
             "a symbolic link owned by " + UserName(status.st_uid) + "; a run as " +
                 UserName(user) + " follows only its own links");
    }
    if (links == kMostLinks) Refuse("cannot replace", target.host_path, ELOOP);
    FollowLink(target);
  }
}

ListWay ChooseListPlacement(const ListTarget& target, std::string& in_place_reason) {
  in_place_reason.clear();
  const bool directory_writable = MayWriteInto(target.directory.get());
  const int directory_error = errno;
  const InodeFlags directory_flags = FlagsOf(target.directory.get());
  if (!target.exists) {
    if (directory_flags.immutable) {
      Refuse("cannot create", target.host_path, "its directory is immutable (chattr +i)");
    }
    if (!directory_writable) Refuse("cannot create", target.host_path, directory_error);
    return ListWay::kCreate;
  }
  // Neither a rename nor a write in place could replace such a file, whoever runs.
  const InodeFlags flags = FlagsOf(target.directory.get(), target.name);
  if (flags.immutable) Refuse("cannot replace", target.host_path, "it is immutable (chattr +i)");
  if (flags.append_only) {
    Refuse("cannot replace", target.host_path, "it is append-only (chattr +a)");
  }
  // An existing list that this user may not write is not replaced: the run fails here,
  // before any record is read.
  if (faccessat(target.directory.get(), target.name.c_str(), W_OK, AT_EACCESS) != 0) {
    Refuse("cannot replace", target.host_path, errno);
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
    in_place_reason = "its extended attributes could not be kept";
  } else {
    return ListWay::kReplace;
  }
  if (!directory_writable) {
    const std::vector<std::string> places = TemporaryDirectories();
    if (std::none_of(places.begin(), places.end(), [](const std::string& place) {
          return faccessat(AT_FDCWD, place.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
        })) {
      Refuse("cannot replace", target.host_path,
             "no directory to build the list in (its own, TMPDIR or /tmp)");
    }
  }
  return ListWay::kWriteInPlace;
}

std::vector<std::string> TemporaryDirectories() {
  std::vector<std::string> places;
  const char* chosen = std::getenv("TMPDIR");
  if (chosen != nullptr && chosen[0] == '/') places.emplace_back(chosen);
  places.emplace_back("/tmp");
  return places;
}

}  // namespace natalgen::dos
