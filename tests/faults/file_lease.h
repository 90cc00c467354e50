#pragma once
// A lease on a file held by another process, as a hostile user can hold one on a file of
// his own: a read lease refuses every open for writing, a write lease every open at all.
// The child that holds it ignores the signal telling it to give the lease up, so it lasts
// for as long as the kernel lets it (lease-break-time) or until it is let go.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace natalgen::testing {

class FileLease {
 public:
  explicit FileLease(int kind) : kind_(kind) {}  // F_RDLCK or F_WRLCK
  ~FileLease() { LetGo(); }
  FileLease(const FileLease&) = delete;
  FileLease& operator=(const FileLease&) = delete;

  // False when this host does not let the test hold the file so for at least `lasting`.
  bool Hold(const std::filesystem::path& file, std::chrono::seconds lasting) {
    std::ifstream break_time("/proc/sys/fs/lease-break-time");
    long break_seconds = 0;
    if (!(break_time >> break_seconds) || break_seconds <= lasting.count()) return false;
    int ready[2];
    if (pipe(ready) != 0) return false;
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      signal(SIGIO, SIG_IGN);
      const int fd = open(file.c_str(), O_RDONLY);
      if (fd < 0 || fcntl(fd, F_SETLEASE, kind_) != 0) _exit(1);
      const char held = 'y';
      if (write(ready[1], &held, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char held = 0;
    const bool holding = child_ > 0 && read(ready[0], &held, 1) == 1;
    close(ready[0]);
    return holding;
  }
  void LetGo() {
    if (child_ <= 0) return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }

 private:
  int kind_;
  pid_t child_ = -1;
};

}  // namespace natalgen::testing
