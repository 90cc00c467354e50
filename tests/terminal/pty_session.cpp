#include "terminal/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace natalgen::testing {

namespace {

[[noreturn]] void StartChild(int slave, const std::filesystem::path& program,
                             const std::vector<std::string>& argv_text,
                             const std::vector<std::string>& env_text, const PtyOptions& options) {
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  if (slave > 2) close(slave);

  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) signal(sig, SIG_DFL);
  if (options.file_size_limit >= 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                 static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (chdir(options.directory.c_str()) != 0) _exit(127);

  std::vector<char*> argv;
  for (const auto& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env_text) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  execve(program.c_str(), argv.data(), envp.data());
  _exit(127);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ProcessEnd& end) {
  if (end.signalled) {
    return out << "ended by signal " << end.signal << " (" << strsignal(end.signal) << ")";
  }
  return out << "exited with status " << end.code;
}

PtySession::PtySession(const std::filesystem::path& program, const PtyOptions& options)
    : terminal_(options.rows, options.columns) {
  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), options.arguments.begin(), options.arguments.end());
  std::map<std::string, std::string> environment{
      {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"PATH", ""}};
  for (const auto& [key, value] : options.environment) environment[key] = value;
  std::vector<std::string> env_text;
  for (const auto& [key, value] : environment) env_text.push_back(key + "=" + value);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  tcgetattr(slave_, &modes_before_);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    close(master_);
    StartChild(slave_, program, argv_text, env_text, options);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

PtySession::~PtySession() {
  if (!end_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (pidfd_ >= 0) close(pidfd_);
  close(master_);
  close(slave_);
}

void PtySession::Drain() {
  char buffer[65536];
  for (;;) {
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) break;
    transcript_.append(buffer, static_cast<std::size_t>(got));
    terminal_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
  std::string replies = terminal_.TakeReplies();
  if (!replies.empty() && !end_) Send(replies);
}

void PtySession::Reap() {
  if (end_) return;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return;
  ProcessEnd end;
  end.at = Clock::now();
  end.signalled = WIFSIGNALED(status);
  if (end.signalled)
    end.signal = WTERMSIG(status);
  else
    end.code = WEXITSTATUS(status);
  end_ = end;
}

void PtySession::Pump(milliseconds slice) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
  // Without a pidfd the end is noticed at the next slice.
  int count = pidfd_ >= 0 && !end_ ? 2 : 1;
  poll(fds, static_cast<nfds_t>(count), static_cast<int>(slice.count()));
  if (count == 1 || (fds[1].revents & POLLIN) != 0) Reap();
  Drain();
}

bool PtySession::WaitUntil(const std::function<bool()>& condition, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    Drain();
    if (condition()) return true;
    if (end_) {
      Drain();
      return condition();
    }
    const auto now = Clock::now();
    if (now >= deadline) return false;
    auto left = std::chrono::duration_cast<milliseconds>(deadline - now);
    Pump(std::min(left, milliseconds(10)));
  }
}

bool PtySession::WaitForText(const std::string& utf8, milliseconds timeout) {
  return WaitUntil([&] { return terminal_.FindRow(utf8) != 0; }, timeout);
}

void PtySession::Send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(master_, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      throw std::runtime_error(std::string("write to terminal: ") + std::strerror(errno));
    }
    done += static_cast<std::size_t>(put);
  }
}

// Only while the program runs: once reaped, its number may be another process's.
void PtySession::Signal(int signal) {
  if (!end_) kill(pid_, signal);
}

std::optional<ProcessEnd> PtySession::WaitForExit(milliseconds timeout) {
  WaitUntil([&] { return end_.has_value(); }, timeout);
  Drain();
  return end_;
}

int PtySession::UnreadInput() const {
  int count = 0;
  ioctl(slave_, FIONREAD, &count);
  return count;
}

termios PtySession::Modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

}  // namespace natalgen::testing
