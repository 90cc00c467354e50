#include "bench/timed_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string_view>

namespace natalgen::bench {

namespace {

// The environment of every run: a terminal that libvterm-like emulators and xterm share,
// a UTF-8 locale, and an empty search path so that nothing outside the board is looked at.
const std::vector<std::string> kEnvironment = {"TERM=xterm", "LANG=C.UTF-8", "PATH="};

std::string_view NameOf(std::string_view variable) {
  return variable.substr(0, variable.find('='));
}

// The runs' environment with the command's own variables put over it.
std::vector<std::string> EnvironmentOf(const Command& command) {
  std::vector<std::string> environment = kEnvironment;
  for (const std::string& variable : command.environment) {
    std::erase_if(environment,
                  [&](const std::string& kept) { return NameOf(kept) == NameOf(variable); });
    environment.push_back(variable);
  }
  return environment;
}

[[noreturn]] void Exec(const Command& command, const std::vector<std::string>& environment) {
  if (chdir(command.directory.c_str()) != 0) _exit(127);
  std::vector<char*> argv;
  for (const auto& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

// Waits for the first read of the watched file, or for the child to end without one.
void AwaitFirstRead(int watch, pid_t pid) {
  for (;;) {
    pollfd event{watch, POLLIN, 0};
    if (poll(&event, 1, 10) > 0) return;
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      return;
    }
  }
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

RunResult TimedRun(const Command& command) {
  RunResult result;
  int master = -1;
  const std::vector<std::string> environment = EnvironmentOf(command);
  int watch = -1;
  if (!command.watched_file.empty()) {
    watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, command.watched_file.c_str(), IN_ACCESS) < 0)
      throw std::runtime_error("cannot watch " + command.watched_file);
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (command.terminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) Exec(command, environment);
  } else {
    pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      Exec(command, environment);
    }
  }
  if (pid < 0) throw std::runtime_error("fork failed");

  if (watch >= 0) {
    AwaitFirstRead(watch, pid);
    pollfd event{watch, POLLIN, 0};
    if (poll(&event, 1, 0) > 0) {
      result.first_read_seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    close(watch);
  }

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
