#include "bench/bench_inputs.h"

#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace natalgen::bench
