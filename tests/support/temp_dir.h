#pragma once
// A fresh temporary directory that a test works in: created and entered on construction,
// left and removed on destruction.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace natalgen::testing {

class ScopedTempDir {
 public:
  ScopedTempDir() : previous_(std::filesystem::current_path()) {
    // A name nobody has: create_directory is true only for the one that made it.
    static std::mt19937_64 numbers{std::random_device{}()};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; path_.empty(); ++attempt) {
      if (attempt == 100) throw std::runtime_error("cannot make a temporary directory");
      std::filesystem::path candidate = base / Name(numbers());
      if (std::filesystem::create_directory(candidate)) path_ = candidate;
    }
    std::filesystem::current_path(path_);
  }
  ~ScopedTempDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
#ifdef _WIN32
  // Wine gives a long name a short one made with a hash of three characters: among the
  // many directories of tests run at once two can share it, and a test's short path then
  // leads into another's directory. A name of eight characters is its own short name.
  static std::string Name(std::uint64_t number) {
    return "NG" + std::to_string(100000 + number % 900000);
  }
#else
  static std::string Name(std::uint64_t number) {
    return "natalgen-" + std::to_string(number % 1000000007);
  }
#endif

  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Writes bytes to a file, replacing it.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The whole content of a file, or an empty text when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace natalgen::testing
