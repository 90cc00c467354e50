#pragma once
// The one rule for every host file and directory the program opens. A run is often root's,
// in directories that the board's users may write, so a path is walked one component at a
// time from its start, each entry looked at without following it, and a symbolic link is
// followed only when it belongs to the user the program runs as or to root, or when its
// owner also owns what it leads to; for a run as root, a link in a directory that another
// user owns or that others than its owner may write, only when the link and what it leads
// to belong to that directory's owner. A link whose text ends in "/" leads only to a
// directory. What is opened at the end must be the kind asked for;
// nothing else is opened, so that nothing is read from, written to or waited on before it
// is known to be a regular file (or a directory).

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>

#include "host/posix/descriptor_io.h"

namespace natalgen::host {

// A directory a walk reached, opened as a path: one that walks keep open for the rest of
// the process (see link_rule.cpp), or one of its own, closed with it.
class WalkedDirectory {
 public:
  int get() const { return kept_ >= 0 ? kept_ : owned_.get(); }
  void Borrow(int kept) {
    owned_ = Descriptor();
    kept_ = kept;
  }
  void Own(Descriptor opened) {
    owned_ = std::move(opened);
    kept_ = -1;
  }

 private:
  Descriptor owned_;
  int kept_ = -1;
};

// Where a walk ended: the entry the path names, with every link on the way judged and
// followed.
struct WalkedEntry {
  WalkedDirectory directory;   // the directory that holds the entry
  std::string directory_path;  // its host path, for messages
  std::string name;            // the entry's name there; "." for that directory itself
  std::string host_path;       // directory_path and name, for messages
  bool exists = false;
  struct stat status {};  // the entry's own, not followed, when it exists
  bool through_link = false;
};

// Why a walk or an open did not succeed: errno's value, the entry it concerns when that is
// not the path asked for (a link on the way), and where the rule itself refused (a link, a
// kind of file) the words for it.
struct WalkFailure {
  int error = 0;
  std::string path;
  std::string refusal;
  // What follows "cannot open HOST_PATH: " for the path asked for: "a FIFO, not a regular
  // file", "/srv/bbs/TODAY: a symbolic link owned by ...", "No such file or directory".
  std::string Reason(const std::string& host_path) const;
};

// Walks the host path (absolute, or relative to the current directory) to the entry it
// names. A missing last component is no failure (exists is false). False with failure set
// when a component is missing or not a directory, or a link is refused or leads too far.
bool WalkToEntry(const std::string& host_path, WalkedEntry& entry, WalkFailure& failure);

enum class EntryKind { kRegularFile, kDirectory };

// Opens what the path names under the rule with flags (O_CREAT creates a missing regular
// file with 0666 less the umask); status becomes what was opened. Every open is
// non-blocking, never follows a link itself, never takes a controlling terminal and is
// closed on exec. -1 with failure set otherwise; anything but the kind asked for is refused.
int OpenUnderLinkRule(const std::string& host_path, int flags, EntryKind kind, struct stat& status,
                      WalkFailure& failure);

// What the user database holds of a user; none for a user it does not know.
struct UserEntry {
  std::string name;
  gid_t group = 0;
  std::string home;
};
std::optional<UserEntry> UserEntryOf(uid_t user);

// "bob (uid 1000)", or "uid 1000" for a user without a name.
std::string UserName(uid_t user);

// "a FIFO", "a character device", ... for a refusal of what is not the kind asked for.
std::string KindOf(mode_t mode);

}  // namespace natalgen::host
