/*
 * Prepares on disk the user files and boards that the benchmark runs against, and keeps what an
 * earlier call left there. Both board makers get a one-user 3.x file from MakeBenchInput, which
 * runs mkuserfile as a child, and then lay directories, links and a MAKEWILD.DAT around it. What
 * exists is judged by size or by name, not by content, so a changed recipe needs an empty work
 * directory.
 */
#include "bench/bench_inputs.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace natalgen::bench {

namespace fs = std::filesystem;

BenchInput MakeBenchInput(const fs::path& mkuserfile, const fs::path& directory, int version,
                          long records) {
  fs::create_directories(directory);
  BenchInput input{directory / (version == 3 ? "ALLUSERS.DAT" : "USERFILE.DAT"), version};
  const std::uintmax_t slot = version == 3 ? 1024 : 258;
  // One slot more than the records, since slot 0 comes before record 1: 200,000 records of 2.x
  // take 258 * 200,001 = 51,600,258 bytes.
  const std::uintmax_t size = slot * (static_cast<std::uintmax_t>(records) + 1);
  std::error_code missing;
  // For an absent file this overload returns the largest uintmax_t instead of throwing, so the
  // sizes differ and the file is made.
  if (fs::file_size(input.path, missing) == size) return input;

  const fs::path list = directory / "users.list";
  {
    // The block closes the stream, so that the whole list is on file before mkuserfile starts.
    std::ofstream out(list);
    out << "version\t" << version << "\n";
    if (version == 3) out << "record-length\t1024\n";
    out << "synthetic\t" << records << "\n";
  }
  testing::ChildCommand make;
  make.arguments = {mkuserfile.string(), list.string(), input.path.string()};
  make.directory = fs::current_path();
  const testing::ChildExit end = testing::ChildProcess(make).Wait();
  if (end.signalled || end.code != 0 || fs::file_size(input.path, missing) != size)
    throw std::runtime_error("mkuserfile could not make " + input.path.string());
  return input;
}

void WriteMakewild(const fs::path& path, const std::string& dos_directory) {
  std::string makewild(256, ' ');
  // The length goes in byte 163 and the text from 164: "C:\BOARD\" gives 9 and fills 164 to 172.
  // Up to 92 characters fit before the file would outgrow 256 bytes.
  makewild[163] = static_cast<char>(dos_directory.size());
  makewild.replace(164, dos_directory.size(), dos_directory);
  std::ofstream(path, std::ios::binary) << makewild;
}

namespace {

// A directory of `files` ordinary files, made once.
fs::path ToolDirectory(const fs::path& path, int files) {
  fs::create_directories(path);
  for (int f = 1; f <= files; ++f) {
    const fs::path tool = path / ("tool-" + std::to_string(f));
    if (!fs::exists(tool)) std::ofstream(tool).put('\n');
  }
  return path;
}

fs::path LinkTo(const fs::path& link, const fs::path& target) {
  // A relative target counts from the link's own directory, so "usr/sbin" is the one beside the
  // link.
  if (!fs::is_symlink(link)) fs::create_directory_symlink(target, link);
  return link;
}

}  // namespace

SearchPathBoard MakeSearchPathBoard(const fs::path& mkuserfile, const fs::path& directory) {
  SearchPathBoard made;
  made.root = directory;
  made.board = directory / "board";
  made.user_file = MakeBenchInput(mkuserfile, made.board, 3, 1).path;
  fs::create_directories(directory / "out");
  // The first 11 directories of a host's search path as they often are: small local
  // directories, the large system ones, the system ones again through links (as /sbin
  // and /bin often are), one named twice, and one that does not exist.
  const fs::path sbin = ToolDirectory(directory / "usr/sbin", 180);
  const fs::path bin = ToolDirectory(directory / "usr/bin", 1400);
  const fs::path shims = ToolDirectory(directory / "shims", 30);
  const std::vector<fs::path> first_eleven = {
      ToolDirectory(directory / "usr/local/sbin", 2),
      ToolDirectory(directory / "usr/local/bin", 20),
      sbin,
      bin,
      LinkTo(directory / "sbin", "usr/sbin"),
      LinkTo(directory / "bin", "usr/bin"),
      shims,
      shims,
      ToolDirectory(directory / "usr/games", 2),
      directory / "opt/missing/bin",
      ToolDirectory(directory / "cuda/bin", 40),
  };
  // Every element ends in ":", so the twelfth is appended without a separator.
  for (const fs::path& element : first_eleven) made.path_found += element.string() + ":";
  // Copied before the twelfth is added, so that the two paths differ only in their last directory.
  made.path_absent = made.path_found;
  // The twelfth: a directory of the board's own tools, with or without MAKEWILD.DAT.
  const fs::path with_makewild = ToolDirectory(directory / "board-bin", 3);
  WriteMakewild(with_makewild / "MAKEWILD.DAT", "C:\\BOARD\\");
  made.path_found += with_makewild.string();
  made.path_absent += ToolDirectory(directory / "other-bin", 3).string();
  return made;
}

AliasBoard MakeAliasBoard(const fs::path& mkuserfile, const fs::path& directory, int entries) {
  AliasBoard made{directory / "c", directory / "board"};
  MakeBenchInput(mkuserfile, made.root / "Board Files", 3, 1);
  fs::create_directories(made.root / "OUT");
  fs::create_directories(made.board);
  for (int n = 1; n <= entries; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "longname%06d.dat", n);
    const fs::path file = made.root / name;
    // The braces matter: with parentheses this would declare a stream named file and create
    // nothing.
    if (!fs::exists(file)) std::ofstream{file};
  }
  std::string makewild(256, ' ');
  const std::string user_file_directory = "C:\\BOARDF~1\\";
  // The layout of WriteMakewild, here with length 12.
  makewild[163] = static_cast<char>(user_file_directory.size());
  makewild.replace(164, user_file_directory.size(), user_file_directory);
  std::ofstream(made.board / "MAKEWILD.DAT", std::ios::binary) << makewild;
  return made;
}

}  // namespace natalgen::bench
