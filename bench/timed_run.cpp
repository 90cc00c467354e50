#include "bench/timed_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "support/child_process.h"

namespace natalgen::bench {

namespace {

using testing::ChildCommand;
using testing::ChildExit;
using testing::ChildProcess;
using testing::StreamFile;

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
  ChildCommand child;
  child.arguments = command.argv;
  child.environment = EnvironmentOf(command);
  child.directory = command.directory;
  int watch = -1;
  if (!command.watched_file.empty()) {
    watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, command.watched_file.c_str(), IN_ACCESS) < 0)
      throw std::runtime_error("cannot watch " + command.watched_file);
  }
  const auto start = std::chrono::steady_clock::now();
  int master = -1;
  std::optional<StreamFile> stream;  // the terminal's slave, or the null device
  if (command.terminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0)
      throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    stream.emplace(slave);
    child.controlling_terminal = slave;
    child.closed_descriptors = {master};
  } else {
    stream.emplace("/dev/null", O_RDWR);
  }
  child.streams = {stream->Descriptor(), stream->Descriptor(), stream->Descriptor()};
  ChildProcess process(child);
  // Only the child keeps the terminal open, so that its reading ends with the child.
  stream.reset();

  if (watch >= 0) {
    AwaitFirstRead(watch, process.Pid());
    pollfd event{watch, POLLIN, 0};
    if (poll(&event, 1, 0) > 0) {
      result.first_read_seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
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
  const ChildExit end = process.Wait();
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Closed only now: the kernel takes some 10 ms to take down a watch, which is no part
  // of the run.
  if (watch >= 0) close(watch);
  if (master >= 0) close(master);
  result.cpu_seconds = Seconds(end.usage.ru_utime) + Seconds(end.usage.ru_stime);
  result.peak_kib = end.usage.ru_maxrss;
  result.status = end.signalled ? -1 : end.code;
  return result;
}

}  // namespace natalgen::bench
