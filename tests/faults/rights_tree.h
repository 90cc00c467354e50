#pragma once
// A tree for runs as root against other users: a board of the owner given, directories of
// other users beside it, and a listing of the whole tree to compare before and after.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "support/temp_dir.h"

namespace natalgen::testing {

// Whose directory the board is: a user of the user database, or an id it does not know.
enum class Owner { kNobody, kDaemon, kNoEntry };
inline void PrintTo(Owner owner, std::ostream* out) {
  *out << (owner == Owner::kNobody ? "nobody" : owner == Owner::kDaemon ? "daemon" : "no_entry");
}

struct User {
  uid_t uid = 0;
  gid_t gid = 0;      // the group a run as this user gets
  std::string shown;  // as the program names the user
};

// An id with neither a user nor a group of that number, so that no test edits /etc/passwd.
inline uid_t IdWithoutEntry() {
  for (uid_t id = 47000;; ++id) {
    if (getpwuid(id) == nullptr && getgrgid(id) == nullptr) return id;
  }
}

inline User UserOf(Owner owner) {
  if (owner == Owner::kNoEntry) {
    const uid_t id = IdWithoutEntry();
    return {id, id, "uid " + std::to_string(id)};
  }
  const struct passwd* entry = getpwnam(owner == Owner::kNobody ? "nobody" : "daemon");
  if (entry == nullptr) return {};
  return {entry->pw_uid, entry->pw_gid,
          std::string(entry->pw_name) + " (uid " + std::to_string(entry->pw_uid) + ")"};
}

inline void Own(const std::filesystem::path& path, const User& user, mode_t mode) {
  ASSERT_EQ(lchown(path.c_str(), user.uid, user.gid), 0) << path;
  if (!std::filesystem::is_symlink(path)) {
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
  }
}

inline const User kRoot{0, 0, "root"};

// Every entry under root but TODAY.BIR and NATALGEN.ERR: kind, mode, owners, size and
// bytes (a link's text), to be compared before and after a run.
inline std::map<std::string, std::string> TreeListing(const std::filesystem::path& root) {
  std::map<std::string, std::string> listing;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    if (name == "TODAY.BIR" || name == "NATALGEN.ERR") continue;
    struct stat status {};
    lstat(entry.path().c_str(), &status);
    std::string line = std::to_string(status.st_mode) + " " + std::to_string(status.st_uid) + ":" +
                       std::to_string(status.st_gid) + " " + std::to_string(status.st_size);
    if (S_ISREG(status.st_mode)) line += " " + ReadBytes(entry.path());
    if (S_ISLNK(status.st_mode))
      line += " -> " + std::filesystem::read_symlink(entry.path()).string();
    listing[entry.path().string()] = line;
  }
  return listing;
}

// A MAKEWILD.DAT record whose user-file directory is the one given.
inline std::string MakewildNaming(const std::string& directory) {
  std::string record(256, '\0');
  record[163] = static_cast<char>(directory.size());
  record.replace(164, directory.size(), directory);
  return record;
}

inline std::string UserFileOf(const std::string& name) {
  fixtures::UserFile file;
  fixtures::UserRecord record;
  record.name = name;
  record.town = "Anytown";
  record.birthday = 25000;
  file.records.push_back(record);
  return fixtures::UserFileBytes(file);
}

// A tree in a temporary directory that every user may search: the board BBS/ of the
// owner given (ALLUSERS.DAT, OUT/ with an earlier TODAY.BIR, both the owner's) and room
// beside it for other users' directories. Drive C: is the tree.
class RightsTree {
 public:
  explicit RightsTree(const User& owner) : owner_(owner) {
    chmod(root().c_str(), 0755);
    std::filesystem::create_directories(out());
    WriteBytes(board() / "ALLUSERS.DAT", UserFileOf("BOARD MEMBER"));
    WriteBytes(out() / "TODAY.BIR", kEarlierList);
    Own(board() / "ALLUSERS.DAT", owner, 0644);
    Own(out() / "TODAY.BIR", owner, 0644);
    Own(out(), owner, 0755);
    Own(board(), owner, 0755);
  }

  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path board() const { return root() / "BBS"; }
  std::filesystem::path out() const { return board() / "OUT"; }

  // A directory of another user's beside the board, with a TODAY.BIR of theirs.
  std::filesystem::path OthersDirectory(const std::string& name, const User& user,
                                        mode_t mode) const {
    const std::filesystem::path directory = root() / name;
    std::filesystem::create_directories(directory);
    WriteBytes(directory / "TODAY.BIR", kEarlierList);
    Own(directory / "TODAY.BIR", user, 0644);
    Own(directory, user, mode);
    return directory;
  }

  // A file in the board, of the user given.
  void Put(const std::string& name, const std::string& bytes, const User& user) const {
    WriteBytes(board() / name, bytes);
    Own(board() / name, user, 0644);
  }

  ChildEnd Run(std::vector<std::string> arguments, const std::string& drives = {}) const {
    ChildOptions options;
    options.directory = board();
    options.arguments = std::move(arguments);
    options.environment = {{"NATALGEN_DRIVES", drives.empty() ? "C=" + root().string() : drives}};
    options.time_limit = std::chrono::seconds(20);
    return RunToEnd(NATALGEN_BINARY, options);
  }

 private:
  ScopedTempDir dir_;
  User owner_;
};

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

#define SKIP_UNLESS_ROOT() \
  if (geteuid() != 0) GTEST_SKIP() << "a run as root needs the tests as root"

}  // namespace natalgen::testing
