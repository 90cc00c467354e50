/*
 * Forks a child from a ChildCommand, sets it up between the fork and the exec, and collects how it
 * ended. The constructor builds the argument and environment arrays before the fork, and
 * StartProgram then applies the command in a fixed order and never returns to the caller. In the
 * parent, Stop, TryWait and both Waits go through Reap, which stores the end in exit_ once; from
 * then on the pid is no longer signalled or waited for.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace natalgen::testing {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

// Everything the child needs that takes memory, made before the fork: a forked child of a
// process with threads must not allocate.
struct Prepared {
  std::vector<char*> argv;
  std::vector<char*> envp;
  bool from_root = false;               // the directory's components start at /
  std::vector<std::string> components;  // for a directory name too long for one chdir
};

// The pointers lead into the strings of texts, which must stay alive and unchanged until the exec.
// The closing null is what execve needs to find the end, so an empty list still gives one entry.
std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

Prepared Prepare(const ChildCommand& command) {
  if (command.arguments.empty() && !command.body) {
    throw std::invalid_argument("a child needs a program or a body");
  }
  for (int stream : command.streams) {
    // One at 0 to 2 could be overwritten by another stream before it is put in place.
    if (stream >= 0 && stream <= 2) throw std::invalid_argument("a child's stream below 3");
  }
  Prepared prepared{Pointers(command.arguments),
                    Pointers(command.environment),
                    command.directory.has_root_directory(),
                    {}};
  // For /a/b the components are a and b, with from_root telling the walk to begin at /. A trailing
  // slash yields an empty component, which is skipped.
  for (const fs::path& component : command.directory.relative_path()) {
    if (!component.empty()) prepared.components.push_back(component.string());
  }
  return prepared;
}

bool ChangeDirectory(const ChildCommand& command, const Prepared& prepared) {
  if (command.directory.empty()) return true;
  if (chdir(command.directory.c_str()) == 0) return true;
  // Only a name that is too long is worth the walk; any other error is final. A relative directory
  // is walked from the current one.
  if (errno != ENAMETOOLONG || (prepared.from_root && chdir("/") != 0)) return false;
  for (const std::string& component : prepared.components) {
    if (chdir(component.c_str()) != 0) return false;
  }
  return true;
}

// In the child: only calls that are safe after a fork.
[[noreturn]] void StartProgram(const ChildCommand& command, const Prepared& prepared) {
  // TIOCSCTTY is granted only to a session leader without a terminal, so setsid comes first.
  if (command.controlling_terminal >= 0 &&
      (setsid() < 0 || ioctl(command.controlling_terminal, TIOCSCTTY, 0) != 0)) {
    _exit(127);
  }
  // A descriptor made by dup2 is not close-on-exec, so a stream opened with O_CLOEXEC still
  // reaches the program as 0, 1 or 2.
  for (int target = 0; target < 3; ++target) {
    const int source = command.streams[static_cast<std::size_t>(target)];
    if (source >= 0 && dup2(source, target) < 0) _exit(127);
  }
  // Closed only after every copy is made, since one descriptor may serve two streams; its second
  // close then fails without harm.
  for (int source : command.streams) {
    if (source > 2) close(source);
  }
  for (int descriptor : command.closed_descriptors) close(descriptor);

  DefaultEverySignal();
  // Must follow DefaultEverySignal, which would undo it.
  for (int signal_number : command.ignored_signals) signal(signal_number, SIG_IGN);
  // Limits come before the change of user, as raising a hard limit takes privilege.
  for (const ResourceLimit& limit : command.limits) {
    const rlimit value{limit.value, limit.value};
    if (setrlimit(limit.resource, &value) != 0) _exit(127);
  }
  if (!ChangeDirectory(command, prepared)) _exit(127);
  // The group goes first: once setuid has given up root, setgid would be refused.
  if (command.user && (setgid(*command.user) != 0 || setuid(*command.user) != 0)) _exit(126);
  if (command.before_exec) command.before_exec();
  if (command.body) {
    command.body();
    // _exit leaves out the exit handlers and buffered output copied from the parent, which exit
    // would run and write a second time.
    _exit(0);
  }
  // Returns only on failure. There is no search along PATH, so argv[0] must be a path.
  execve(prepared.argv[0], prepared.argv.data(), prepared.envp.data());
  _exit(127);
}

}  // namespace

void DefaultEverySignal() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      signal(signal_number, SIG_DFL);
    }
  }
}

StreamFile::StreamFile(const fs::path& path, int flags, mode_t mode)
    : descriptor_(open(path.c_str(), flags | O_CLOEXEC, mode)) {
  if (descriptor_ < 0) {
    // Saved at once, because building the message may change errno.
    const int error = errno;
    throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(error));
  }
}

StreamFile::~StreamFile() {
  if (descriptor_ >= 0) close(descriptor_);
}

ChildProcess::ChildProcess(const ChildCommand& command) {
  const Prepared prepared = Prepare(command);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) StartProgram(command, prepared);
  // The pid still names this child even if it has already ended, since nothing has reaped it yet.
  end_descriptor_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
  if (!exit_) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (end_descriptor_ >= 0) close(end_descriptor_);
}

bool ChildProcess::Reap(int options) {
  if (exit_) return true;
  int status = 0;
  rusage usage{};
  pid_t got = -1;
  // With WNOHANG, 0 means the child is still running; a stop is reported only under WUNTRACED.
  // Neither counts as an end.
  do {
    got = wait4(pid_, &status, options, &usage);
  } while (got < 0 && errno == EINTR);
  if (got < 0) throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
  if (got == 0 || WIFSTOPPED(status)) return false;
  ChildExit end;
  end.signalled = WIFSIGNALED(status);
  if (end.signalled)
    end.signal = WTERMSIG(status);
  else
    end.code = WEXITSTATUS(status);
  end.usage = usage;
  exit_ = end;
  return true;
}

void ChildProcess::Signal(int signal_number) {
  if (!exit_) kill(pid_, signal_number);
}

bool ChildProcess::Stop() {
  if (exit_) return false;
  kill(pid_, SIGSTOP);
  // Blocks until the child stops or ends. A stop makes Reap false, hence true here; an end is
  // recorded in exit_ as by any wait.
  return !Reap(WUNTRACED);
}

std::optional<ChildExit> ChildProcess::TryWait() {
  Reap(WNOHANG);
  return exit_;
}

ChildExit ChildProcess::Wait() {
  Reap(0);
  return *exit_;
}

ChildExit ChildProcess::Wait(milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!Reap(WNOHANG)) {
    // Rounded up, so that 0.3 ms left polls for 1 ms instead of counting as time run out.
    const auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid_, SIGKILL);
      Reap(0);
      // Set even if the child ended by itself just before the kill, so timed_out can come with an
      // ordinary exit code.
      exit_->timed_out = true;
      break;
    }
    // Without the end's descriptor, the end is noticed at the next slice.
    pollfd end{end_descriptor_, POLLIN, 0};
    // With 200 ms left this waits 5, with 2 left it waits 2. The result is not looked at, because
    // the next Reap decides.
    poll(&end, 1, static_cast<int>(std::min(left, milliseconds(5)).count()));
  }
  return *exit_;
}

}  // namespace natalgen::testing
