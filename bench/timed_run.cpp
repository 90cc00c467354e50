#include "bench/timed_run.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace natalgen::bench {

namespace {

// The environment of every run: a terminal that libvterm-like emulators and xterm share,
// a UTF-8 locale, and an empty search path so that nothing outside the board is looked at.
const char* const kEnvironment[] = {"TERM=xterm", "LANG=C.UTF-8", "PATH=", nullptr};

[[noreturn]] void Exec(const Command& command) {
  if (chdir(command.directory.c_str()) != 0) _exit(127);
  std::vector<char*> argv;
  for (const auto& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execve(argv[0], argv.data(), const_cast<char* const*>(kEnvironment));
  _exit(127);
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

RunResult TimedRun(const Command& command) {
  RunResult result;
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (command.terminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) Exec(command);
  } else {
    pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      Exec(command);
    }
  }
  if (pid < 0) throw std::runtime_error("fork failed");

  if (master >= 0) {
    char buffer[65536];
    for (;;) {
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got > 0) {
        result.output_bytes += got;
      } else if (got < 0 && errno == EINTR) {
        continue;
      } else {
        break;  // EIO once the child and its terminal are gone
      }
    }
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (master >= 0) close(master);
  result.cpu_seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  result.peak_kib = usage.ru_maxrss;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace natalgen::bench
