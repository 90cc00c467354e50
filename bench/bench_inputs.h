#pragma once
// The benchmark's own user files, made with build/mkuserfile.

#include <filesystem>

namespace natalgen::bench {

struct BenchInput {
  std::filesystem::path path;  // the user file
  int version;                 // 2 or 3
};

// Makes, in directory, a user file of the version (3.x records of 1,024 bytes) with
// `records` users, most of them listed; an existing file of the same size is kept.
BenchInput MakeBenchInput(const std::filesystem::path& mkuserfile,
                          const std::filesystem::path& directory, int version, long records);

}  // namespace natalgen::bench
