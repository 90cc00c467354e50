#include "bench/bench_inputs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace natalgen::bench {

namespace fs = std::filesystem;

BenchInput MakeBenchInput(const fs::path& mkuserfile, const fs::path& directory, int version,
                          long records) {
  fs::create_directories(directory);
  BenchInput input{directory / (version == 3 ? "ALLUSERS.DAT" : "USERFILE.DAT"), version};
  const std::uintmax_t slot = version == 3 ? 1024 : 258;
  const std::uintmax_t size = slot * (static_cast<std::uintmax_t>(records) + 1);
  std::error_code missing;
  if (fs::file_size(input.path, missing) == size) return input;

  const fs::path list = directory / "users.list";
  {
    std::ofstream out(list);
    out << "version\t" << version << "\n";
    if (version == 3) out << "record-length\t1024\n";
    out << "synthetic\t" << records << "\n";
  }
  pid_t pid = fork();
  if (pid == 0) {
    execl(mkuserfile.c_str(), mkuserfile.c_str(), list.c_str(), input.path.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || fs::file_size(input.path, missing) != size)
    throw std::runtime_error("mkuserfile could not make " + input.path.string());
  return input;
}

SearchPathBoard MakeSearchPathBoard(const fs::path& mkuserfile, const fs::path& directory) {
  constexpr int kDirectories = 12;
  constexpr int kFilesEach = 200;
  SearchPathBoard made;
  made.root = directory;
  made.board = directory / "board";
  made.user_file = MakeBenchInput(mkuserfile, made.board, 3, 1).path;
  fs::create_directories(directory / "out");
  for (int d = 1; d <= kDirectories + 1; ++d) {
    // Directory 13 stands in for directory 12 in the search path that finds MAKEWILD.DAT.
    char name[16];
    std::snprintf(name, sizeof name, "bin%02d", d);
    const fs::path bin = directory / name;
    fs::create_directories(bin);
    for (int f = 1; f <= kFilesEach; ++f) {
      const fs::path tool = bin / ("tool-" + std::to_string(f));
      if (!fs::exists(tool)) std::ofstream(tool).put('\n');
    }
    if (d < kDirectories) {
      made.path_found += bin.string() + ":";
      made.path_absent += bin.string() + ":";
    } else if (d == kDirectories) {
      made.path_absent += bin.string();
    } else {
      made.path_found += bin.string();
      std::string makewild(256, ' ');
      const std::string user_file_directory = "C:\\BOARD\\";
      makewild[163] = static_cast<char>(user_file_directory.size());
      makewild.replace(164, user_file_directory.size(), user_file_directory);
      std::ofstream(bin / "MAKEWILD.DAT", std::ios::binary) << makewild;
    }
  }
  return made;
}

}  // namespace natalgen::bench
