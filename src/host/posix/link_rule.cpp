#include "host/posix/link_rule.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "host/posix/directory_listing.h"

namespace natalgen::host {

namespace {

// As many links in a row as the host itself follows before it gives up.
constexpr int kMostLinks = 40;

constexpr int kPathFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

std::string Join(const std::string& directory, const std::string& name) {
  if (name == ".") return directory.empty() ? "." : directory;
  if (directory.empty()) return name;
  return directory == "/" ? "/" + name : directory + "/" + name;
}

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return path.empty() ? ".." : Join(path, "..");
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The parts of a path between its slashes, without the empty ones and ".".
std::vector<std::string> ComponentsOf(const std::string& path) {
  std::vector<std::string> components;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (!part.empty() && part != ".") components.push_back(std::move(part));
    start = slash + 1;
  }
  return components;
}

bool SameObject(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The directories that walks have entered, kept open by identity for the rest of the
// process: a run walks the same few directories many times (every search-path element
// from "/", the board's directory for each of its files). A walk still looks at each
// component without following it and enters a kept directory only when that look finds
// the very directory kept, so a directory moved, replaced or mounted over since is opened
// afresh; what is saved is the open and close of each component. An open descriptor keeps
// its directory's identity from being given to another. Bounded, as the descriptors are,
// and numbered from kKeptDescriptorsFrom up, above what a run opens and closes: the host
// gives out the lowest free number, so a kept one is never mistaken for another file.
constexpr std::size_t kMostKeptDirectories = 128;
constexpr int kKeptDescriptorsFrom = 128;

// A copy of the descriptor among the kept ones; -1 when the host allows no such number.
Descriptor KeptCopy(int opened) {
  return Descriptor(fcntl(opened, F_DUPFD_CLOEXEC, kKeptDescriptorsFrom));
}

std::map<std::pair<dev_t, ino_t>, Descriptor>& KeptDirectories() {
  static std::map<std::pair<dev_t, ino_t>, Descriptor> kept;
  return kept;
}

// The root directory, which a run never changes, open for every walk from it.
int Root() {
  static const Descriptor root(KeptCopy(Descriptor(open("/", kPathFlags | O_DIRECTORY)).get()));
  return root.get();
}

// Enters the directory `name` in `directory`, which a look without following has just
// found to be the directory of that status; false with errno set when it cannot be opened.
bool EnterDirectory(int directory, const std::string& name, const struct stat& status,
                    WalkedDirectory& place) {
  std::map<std::pair<dev_t, ino_t>, Descriptor>& kept = KeptDirectories();
  if (const auto found = kept.find({status.st_dev, status.st_ino}); found != kept.end()) {
    place.Borrow(found->second.get());
    return true;
  }
  // Not following a link here: one put in the directory's place since is refused.
  Descriptor next(openat(directory, name.c_str(), kPathFlags | O_DIRECTORY));
  if (next.get() < 0) return false;
  struct stat opened {};
  if (kept.size() < kMostKeptDirectories && fstat(next.get(), &opened) == 0) {
    if (Descriptor copy = KeptCopy(next.get()); copy.get() >= 0) {
      const auto where = kept.try_emplace({opened.st_dev, opened.st_ino}, std::move(copy)).first;
      place.Borrow(where->second.get());
      return true;
    }
  }
  place.Own(std::move(next));
  return true;
}

class Walker {
 public:
  explicit Walker(WalkFailure& failure) : failure_(failure) {}

  // Walks path from the directory `from` (whose host path is from_path).
  bool Walk(int from, const std::string& from_path, const std::string& path, WalkedEntry& entry);

 private:
  bool Fail(int error, const std::string& where = {}) {
    failure_.error = error;
    failure_.path = where;
    failure_.refusal.clear();
    return false;
  }
  bool Refuse(const std::string& where, const std::string& why) {
    failure_.error = EACCES;
    failure_.path = where;
    failure_.refusal = why;
    return false;
  }
  // Judges the link `name` in directory and walks on to where it leads.
  bool FollowLink(int directory, const std::string& directory_path, const std::string& name,
                  WalkedEntry& led);
  std::string LinkRefusal(uid_t owner, const std::string& leads_to) const;
  // For a run as root: a link in a directory that is not root's alone is followed only
  // when it and what it leads to belong to that directory's owner.
  bool JudgeInOpenDirectory(int directory, const struct stat& link, const WalkedEntry& led,
                            const std::string& link_path);

  WalkFailure& failure_;
  const uid_t user_ = geteuid();
  int links_ = 0;
};

bool Walker::Walk(int from, const std::string& from_path, const std::string& path,
                  WalkedEntry& entry) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::string current_path = absolute ? "/" : from_path;
  WalkedDirectory current;
  if (absolute && Root() >= 0) {
    current.Borrow(Root());
  } else if (!absolute && from >= 0) {
    current.Borrow(from);
  } else {
    Descriptor start(absolute ? open("/", kPathFlags | O_DIRECTORY)
                              : openat(from, ".", kPathFlags | O_DIRECTORY));
    if (start.get() < 0) return Fail(errno, current_path);
    current.Own(std::move(start));
  }

  const std::vector<std::string> components = ComponentsOf(path);
  for (std::size_t i = 0; i <= components.size(); ++i) {
    const bool last = i + 1 >= components.size();
    std::string name = i < components.size() ? components[i] : ".";
    if (name == "..") {
      Descriptor up(openat(current.get(), "..", kPathFlags | O_DIRECTORY));
      if (up.get() < 0) return Fail(errno, current_path);
      current.Own(std::move(up));
      current_path = ParentOf(current_path);
      name = ".";
      if (!last) continue;
    }
    struct stat status {};
    if (fstatat(current.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !last) return Fail(errno);
      entry = WalkedEntry{std::move(current), current_path, name, Join(current_path, name)};
      return true;
    }
    if (S_ISLNK(status.st_mode)) {
      WalkedEntry led;
      if (!FollowLink(current.get(), current_path, name, led)) return false;
      led.through_link = true;
      if (last) {
        entry = std::move(led);
        return true;
      }
      if (!led.exists) return Fail(ENOENT);
      if (!S_ISDIR(led.status.st_mode)) return Fail(ENOTDIR);
      if (!EnterDirectory(led.directory.get(), led.name, led.status, current)) {
        return Fail(errno, led.host_path);
      }
      current_path = led.host_path;
      continue;
    }
    if (last) {
      entry = WalkedEntry{std::move(current),       current_path, name,
                          Join(current_path, name), true,         status};
      return true;
    }
    if (!S_ISDIR(status.st_mode)) return Fail(ENOTDIR);
    if (!EnterDirectory(current.get(), name, status, current)) return Fail(errno);
    current_path = Join(current_path, name);
  }
  return Fail(ENOENT);  // not reached: the last component always returns
}

bool Walker::FollowLink(int directory, const std::string& directory_path, const std::string& name,
                        WalkedEntry& led) {
  const std::string link_path = Join(directory_path, name);
  if (++links_ > kMostLinks) return Fail(ELOOP, link_path);
  // The owner and the text come from the one link, whatever is put at its name meanwhile.
  Descriptor link(openat(directory, name.c_str(), kPathFlags));
  struct stat own {};
  if (link.get() < 0 || fstat(link.get(), &own) != 0) return Fail(errno, link_path);
  if (!S_ISLNK(own.st_mode)) return Refuse(link_path, "it changed while it was looked at");
  std::string text(PATH_MAX, '\0');
  const ssize_t length = readlinkat(link.get(), "", text.data(), text.size());
  if (length < 0) return Fail(errno, link_path);
  if (length == 0) return Fail(ENOENT, link_path);
  if (static_cast<std::size_t>(length) == text.size()) return Fail(ENAMETOOLONG, link_path);
  text.resize(static_cast<std::size_t>(length));

  if (!Walk(directory, directory_path, text, led)) return false;
  // As the kernel has it, a link whose text ends in "/" leads only to a directory.
  if (text.back() == '/' && (!led.exists || !S_ISDIR(led.status.st_mode))) {
    return Refuse(link_path,
                  std::string("a symbolic link whose text ends in \"/\", which leads only to a "
                              "directory, and it leads to ") +
                      (led.exists ? KindOf(led.status.st_mode) : "nothing"));
  }
  if (user_ == 0 && !JudgeInOpenDirectory(directory, own, led, link_path)) return false;
  // Anyone who may write a directory may plant a link there: only the links of this user
  // and of root, and those whose owner owns what they lead to, say where a file belongs.
  if (own.st_uid == user_ || own.st_uid == 0) return true;
  if (!led.exists) return Refuse(link_path, LinkRefusal(own.st_uid, " (it leads to nothing)"));
  if (led.status.st_uid != own.st_uid) {
    return Refuse(link_path, LinkRefusal(own.st_uid, " (it leads to what " +
                                                         UserName(led.status.st_uid) + " owns)"));
  }
  return true;
}

bool Walker::JudgeInOpenDirectory(int directory, const struct stat& link, const WalkedEntry& led,
                                  const std::string& link_path) {
  struct stat holder {};
  if (fstat(directory, &holder) != 0) return Fail(errno, link_path);
  // With an access ACL the group bits are its mask: the most that any named user or group
  // may do there.
  if (holder.st_uid == 0 && (holder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  const auto refuse = [&](const std::string& what) {
    return Refuse(link_path, "a symbolic link owned by " + UserName(link.st_uid) +
                                 " in a directory of " + UserName(holder.st_uid) +
                                 (holder.st_uid == 0 ? " that others may write" : "") +
                                 "; a run as root follows a link there only when it and what it "
                                 "leads to belong to that directory's owner" +
                                 what);
  };
  if (link.st_uid != holder.st_uid) return refuse("");
  if (!led.exists) return refuse(" (it leads to nothing)");
  if (led.status.st_uid != holder.st_uid) {
    return refuse(" (it leads to what " + UserName(led.status.st_uid) + " owns)");
  }
  return true;
}

std::string Walker::LinkRefusal(uid_t owner, const std::string& leads_to) const {
  return "a symbolic link owned by " + UserName(owner) + "; a run as " + UserName(user_) +
         " follows only its own links, root's, and those whose owner owns what they lead to" +
         leads_to;
}

}  // namespace

std::string WalkFailure::Reason(const std::string& host_path) const {
  const std::string where = path.empty() || path == host_path ? "" : path + ": ";
  return where + (refusal.empty() ? std::string(std::strerror(error)) : refusal);
}

bool WalkToEntry(const std::string& host_path, WalkedEntry& entry, WalkFailure& failure) {
  return Walker(failure).Walk(AT_FDCWD, "", host_path, entry);
}

int OpenUnderLinkRule(const std::string& host_path, int flags, EntryKind kind, struct stat& status,
                      WalkFailure& failure) {
  WalkedEntry entry;
  if (!WalkToEntry(host_path, entry, failure)) return -1;
  const auto refuse = [&](const std::string& why) {
    failure = WalkFailure{EACCES, entry.host_path, why};
    return -1;
  };
  const auto right_kind = [kind](mode_t mode) {
    return kind == EntryKind::kDirectory ? S_ISDIR(mode) : S_ISREG(mode);
  };
  if (entry.exists && !right_kind(entry.status.st_mode)) {
    // A directory opened as a file is the host's own refusal, as DOS answers for one.
    if (S_ISDIR(entry.status.st_mode)) {
      failure = WalkFailure{EISDIR, entry.through_link ? entry.host_path : std::string(), {}};
      return -1;
    }
    return refuse(KindOf(entry.status.st_mode) + ", not a " +
                  (kind == EntryKind::kDirectory ? "directory" : "regular file"));
  }
  const int all_flags = flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                        (kind == EntryKind::kDirectory ? O_DIRECTORY : 0);
  // The mode counts only where the file may be created: 0666 less the umask.
  Descriptor opened((flags & O_CREAT) != 0
                        ? openat(entry.directory.get(), entry.name.c_str(), all_flags, 0666)
                        : openat(entry.directory.get(), entry.name.c_str(), all_flags));
  if (opened.get() < 0) {
    if (errno == ELOOP) return refuse("it changed while it was opened");
    failure = WalkFailure{errno, entry.through_link ? entry.host_path : std::string(), {}};
    return -1;
  }
  if ((flags & O_CREAT) != 0 && !entry.exists) ForgetDirectoryListing(entry.directory.get());
  status = {};
  if (fstat(opened.get(), &status) != 0) {
    failure = WalkFailure{errno, entry.host_path, {}};
    return -1;
  }
  if (entry.exists ? !SameObject(status, entry.status) : !right_kind(status.st_mode)) {
    return refuse("it changed while it was opened");
  }
  return opened.Release();
}

std::optional<UserEntry> UserEntryOf(uid_t user) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  return UserEntry{found->pw_name, found->pw_gid, found->pw_dir ? found->pw_dir : ""};
}

std::string UserName(uid_t user) {
  const std::string number = "uid " + std::to_string(user);
  const std::optional<UserEntry> entry = UserEntryOf(user);
  return entry ? entry->name + " (" + number + ")" : number;
}

std::string KindOf(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

}  // namespace natalgen::host
