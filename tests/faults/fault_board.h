#pragma once
// A board for fault tests in a fresh temporary directory that an unprivileged child can
// use: a 3.x ALLUSERS.DAT of synthetic users and OUT\ holding an earlier TODAY.BIR.

#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "faults/child_run.h"
#include "support/temp_dir.h"
#include "user_file_builder.h"

namespace natalgen::testing {

inline const std::string kEarlierList = "B01011970 Earlier List, from Before\r\n";

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The bytes of a 3.x user file of `users` synthetic users, records of 1,024 bytes.
inline std::string SyntheticUserFile(long users) {
  fixtures::UserFile file;
  file.synthetic_records = users;
  return fixtures::UserFileBytes(file);
}

// A directory emptied and made a file system of 16 KiB (a tmpfs) with the given mode, for
// as long as this lives. Mounted() is false where no tmpfs can be mounted here.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::filesystem::path& at, const std::string& mode) : at_(at) {
    std::filesystem::remove_all(at);
    std::filesystem::create_directory(at);
    mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, ("size=16k,mode=" + mode).c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return mounted_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

class FaultBoard {
 public:
  explicit FaultBoard(long users) : users_(users) {
    chmod(root().c_str(), 0755);
    Populate(root(), SyntheticUserFile(users));
  }

  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path out() const { return root() / "OUT"; }
  std::filesystem::path user_file() const { return root() / "ALLUSERS.DAT"; }

  // Makes a run over the board last a while (as long as reading `slots` records of 1,024
  // bytes): the users again, in records of 32,767 bytes, then empty records that each hold
  // data, since a run passes over a hole at once.
  void MakeRunsLong(long slots) const {
    fixtures::UserFile file;
    file.record_length = 32767;
    file.synthetic_records = users_;
    WriteBytes(user_file(), fixtures::UserFileBytes(file));
    fixtures::AppendEmptySlots(user_file().string(), file.record_length, slots / 32);
  }

  // Puts the user file and OUT\TODAY.BIR into a board directory.
  static void Populate(const std::filesystem::path& board, const std::string& user_file) {
    WriteBytes(board / "ALLUSERS.DAT", user_file);
    chmod((board / "ALLUSERS.DAT").c_str(), 0644);
    std::filesystem::create_directories(board / "OUT");
    chmod((board / "OUT").c_str(), 0777);
    WriteBytes(board / "OUT" / "TODAY.BIR", kEarlierList);
    chmod((board / "OUT" / "TODAY.BIR").c_str(), 0666);
  }

  // A run of the board's natalgen with OUT\ as the output directory.
  static ChildOptions Options(const std::filesystem::path& board) {
    ChildOptions options;
    options.directory = board;
    options.arguments = {"C:\\OUT\\"};
    options.environment = {{"NATALGEN_DRIVES", "C=" + board.string()}};
    return options;
  }
  ChildOptions Options() const { return Options(root()); }

  // Names in OUT\ other than TODAY.BIR: a temporary file left behind.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out()))
      if (entry.path().filename() != "TODAY.BIR") names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  long users_;
  ScopedTempDir dir_;
};

}  // namespace natalgen::testing
