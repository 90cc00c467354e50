// A root run in a board user's directory becomes that user, on a POSIX host.
#include "dos/board_rights.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "host/posix/board_rights.h"
#include "host/posix/link_rule.h"

namespace natalgen::host {

namespace {

// What TakeBoardRights found, kept for the whole run so that PlacesOwnerRefusal and WorksAsNote
// can use it later. In a run not started as root the defaults stay, and both then return an empty
// text.
struct Taken {
  bool started_as_root = false;
  bool changed = false;
  uid_t board_owner = 0;
  std::string board_directory;  // the current directory, for messages
};

Taken& TakenRights() {
  static Taken taken;
  return taken;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  // The buffer doubles while the path is too long for it, from 4096 bytes to 2 MiB at most; after
  // that, or on another error, "." stands in for the name.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1U << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool CannotWorkAs(std::string& failure, const std::string& who, const std::string& why) {
  failure = "cannot work as " + who + ", who owns the board's directory " +
            TakenRights().board_directory + ": " + why;
  return false;
}

std::string CallFailed(const char* call) {
  return std::string(call) + " failed: " + std::strerror(errno);
}

}  // namespace

}  // namespace natalgen::host

namespace natalgen::dos {

bool TakeBoardRights(BoardRights& rights, std::string& failure) {
  rights = BoardRights{};
  host::Taken& taken = host::TakenRights();
  if (geteuid() != 0) return true;
  taken.started_as_root = true;
  taken.board_directory = host::CurrentDirectory();
  struct stat here {};
  // If this fails, board_owner stays 0 with started_as_root set, so PlacesOwnerRefusal accepts
  // only root's files.
  if (stat(".", &here) != 0) {
    failure = "cannot tell who owns the current directory " + taken.board_directory + ": " +
              host::CallFailed("stat");
    return false;
  }
  taken.board_owner = here.st_uid;
  if (here.st_uid == 0) return true;

  // Looked up before the calls below, so that no lookup comes between a failed call and the errno
  // CallFailed reads.
  const std::string who = host::UserName(here.st_uid);
  const std::optional<host::UserEntry> entry = host::UserEntryOf(here.st_uid);
  // An owner the user database does not know gets the directory's group and no other.
  const gid_t group = entry ? entry->group : here.st_gid;
  // The groups come first and the user id last: once setresuid has given up root, the process may
  // no longer change its groups.
  if (entry ? initgroups(entry->name.c_str(), group) != 0 : setgroups(1, &group) != 0) {
    return host::CannotWorkAs(failure, who, host::CallFailed(entry ? "initgroups" : "setgroups"));
  }
  if (setresgid(group, group, group) != 0) {
    return host::CannotWorkAs(failure, who, host::CallFailed("setresgid"));
  }
  // The saved id is set along with the real and effective ones, since a saved id of 0 would let
  // the process become root again.
  if (setresuid(here.st_uid, here.st_uid, here.st_uid) != 0) {
    return host::CannotWorkAs(failure, who, host::CallFailed("setresuid"));
  }
  // This call has to fail; its success means that root was not really given up.
  if (setuid(0) == 0) return host::CannotWorkAs(failure, who, "root's rights could be taken back");
  // "~" in a DOSBox configuration is the board user's home from now on.
  if (entry && !entry->home.empty()) {
    setenv("HOME", entry->home.c_str(), 1);
  } else {
    // Otherwise root's own HOME would stay in force for the board user.
    unsetenv("HOME");
  }
  // Set only after the last step has succeeded, so WorksAsNote never reports a switch that stopped
  // half-way.
  taken.changed = true;
  rights.changed = true;
  rights.user_name = entry ? entry->name : "";
  rights.user_id = here.st_uid;
  return true;
}

}  // namespace natalgen::dos

namespace natalgen::host {

std::string PlacesOwnerRefusal(const struct stat& status, const std::string& shown) {
  const Taken& taken = TakenRights();
  // With a board owner of 1000, files of users 0 and 1000 pass and one of user 1001 is refused.
  if (!taken.started_as_root || status.st_uid == 0 || status.st_uid == taken.board_owner) {
    return {};
  }
  const std::string owners =
      taken.board_owner == 0 ? std::string("root") : "root or to " + UserName(taken.board_owner);
  return "cannot use " + shown + ": it belongs to " + UserName(status.st_uid) + ", not to " +
         owners + ", who owns the board's directory " + taken.board_directory +
         "; a run started as root takes the places a file names only from files of root's or of "
         "that directory's owner";
}

std::string WorksAsNote() {
  const Taken& taken = TakenRights();
  if (!taken.changed) return {};
  return "; the run works as " + UserName(taken.board_owner) + ", who owns the board's directory " +
         taken.board_directory + ", not as root";
}

}  // namespace natalgen::host
