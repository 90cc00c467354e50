#pragma once
// The benchmark's own user files, made with build/mkuserfile.

#include <filesystem>
#include <string>

namespace natalgen::bench {

struct BenchInput {
  std::filesystem::path path;  // the user file
  int version;                 // 2 or 3
};

// Makes, in directory, a user file of the version (3.x records of 1,024 bytes) with
// `records` users, most of them listed; an existing file of the same size is kept.
BenchInput MakeBenchInput(const std::filesystem::path& mkuserfile,
                          const std::filesystem::path& directory, int version, long records);

// Writes MAKEWILD.DAT at path, naming dos_directory as the user file's.
void WriteMakewild(const std::filesystem::path& path, const std::string& dos_directory);

// A board of one user for the fixed cost of a run: drive C: is `root`, the board's
// ALLUSERS.DAT lies in C:\BOARD\, and two search paths of 12 directories shaped like a
// host's (small and large directories, two of them reached again through links, one named
// twice, one missing), one with MAKEWILD.DAT (naming C:\BOARD\) in its twelfth directory,
// one without it anywhere.
struct SearchPathBoard {
  std::filesystem::path root;
  std::filesystem::path board;      // where natalgen runs
  std::filesystem::path user_file;  // its ALLUSERS.DAT
  std::string path_found;           // PATH values, ":"-separated
  std::string path_absent;
};

// Makes the board in directory once; an existing one is kept.
SearchPathBoard MakeSearchPathBoard(const std::filesystem::path& mkuserfile,
                                    const std::filesystem::path& directory);

// A board whose user file lies in a directory named by its emulator's alias, beside a
// crowd of long names of one stem (as a board user can make them): drive C: is `root`,
// holding `entries` files longname000001.dat and up, the directory "Board Files"
// (C:\BOARDF~1\) with a one-user ALLUSERS.DAT, and OUT; natalgen runs in `board`,
// whose MAKEWILD.DAT names C:\BOARDF~1\.
struct AliasBoard {
  std::filesystem::path root;
  std::filesystem::path board;
};

// Makes the board in directory once; an existing one is kept.
AliasBoard MakeAliasBoard(const std::filesystem::path& mkuserfile,
                          const std::filesystem::path& directory, int entries);

}  // namespace natalgen::bench
