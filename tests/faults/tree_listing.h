#pragma once
// A listing of a directory tree that tells whether a run changed anything in it: every
// entry with its kind, size, mode, owner, group, extended attributes and a digest of its
// bytes (of a file above 64 MiB, such as a huge sparse one, its blocks and time instead).

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace natalgen::testing {

// FNV-1a over the first 64 MiB of a regular file's bytes.
inline std::uint64_t DigestOfData(const std::filesystem::path& path) {
  std::uint64_t digest = 14695981039346656037ULL;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> block(1 << 16);
  std::uint64_t budget = 64ULL << 20;
  while (budget > 0 && in.read(block.data(), static_cast<std::streamsize>(block.size())),
         in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      digest = (digest ^ static_cast<unsigned char>(block[static_cast<std::size_t>(i)])) *
               1099511628211ULL;
    }
    budget -= std::min<std::uint64_t>(budget, static_cast<std::uint64_t>(in.gcount()));
  }
  return digest;
}

inline std::string AttributesOf(const std::filesystem::path& path) {
  std::vector<char> names(65536);
  const ssize_t size = llistxattr(path.c_str(), names.data(), names.size());
  if (size <= 0) return {};
  std::set<std::string> sorted;
  for (ssize_t at = 0; at < size;) {
    const std::string name(names.data() + at);
    at += static_cast<ssize_t>(name.size()) + 1;
    sorted.insert(name);
  }
  std::string text;
  std::vector<char> value(65536);
  for (const std::string& name : sorted) {
    const ssize_t got = lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    text +=
        " " + name + "=" + std::string(value.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  return text;
}

// One line per entry below root (root's own mode and owner first), leaving out the names
// in `except` (relative paths such as "OUT/TODAY.BIR").
inline std::string TreeListing(const std::filesystem::path& root,
                               const std::set<std::string>& except = {}) {
  std::set<std::string> lines;
  auto add = [&](const std::filesystem::path& path, const std::string& relative) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return;
    std::ostringstream line;
    line << relative << " mode " << std::oct << status.st_mode << std::dec << " owner "
         << status.st_uid << ":" << status.st_gid << " size " << status.st_size;
    if (S_ISREG(status.st_mode) && status.st_size <= (64LL << 20))
      line << " data " << DigestOfData(path);
    if (S_ISREG(status.st_mode) && status.st_size > (64LL << 20))
      line << " blocks " << status.st_blocks << " mtime " << status.st_mtim.tv_sec << "."
           << status.st_mtim.tv_nsec;
    if (S_ISLNK(status.st_mode)) line << " link " << std::filesystem::read_symlink(path).string();
    line << AttributesOf(path);
    lines.insert(line.str());
  };
  add(root, ".");
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string relative = std::filesystem::relative(it->path(), root).string();
    if (!except.count(relative)) add(it->path(), relative);
  }
  std::string listing;
  for (const std::string& line : lines) listing += line + "\n";
  return listing;
}

}  // namespace natalgen::testing
