#include "terminal/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace natalgen::testing {

namespace {

[[noreturn]] void Exec(const std::filesystem::path& program,
                       const std::vector<std::string>& argv_text,
                       const std::vector<std::string>& env_text, const PtyOptions& options) {
  if (options.input_from_dev_null) {
    const int null = open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0) _exit(127);
    close(null);
  }
  std::vector<char*> argv;
  for (const auto& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env_text) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  execve(program.c_str(), argv.data(), envp.data());
  _exit(127);
}

// The shell of a job: it starts the program in a process group of its own, gives it the
// terminal or not, takes the terminal back when the job stops, obeys 'f' and 'b', and ends
// as the job ends.
[[noreturn]] void RunAsShell(int commands, int reports, const PtyOptions& options,
                             const std::function<void()>& exec) {
  signal(SIGTTOU, SIG_IGN);
  if (options.stop_background_output) {
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    modes.c_lflag |= TOSTOP;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_DFL);
    close(commands);
    close(reports);
    if (!options.job_in_background) {
      while (tcgetpgrp(STDIN_FILENO) != getpgrp()) usleep(1000);
    }
    exec();
  }
  setpgid(job, job);
  if (!options.job_in_background) tcsetpgrp(STDIN_FILENO, job);
  if (write(reports, &job, sizeof job) != sizeof job) _exit(125);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WNOHANG | WUNTRACED) == job) {
      if (WIFSTOPPED(status)) {
        tcsetpgrp(STDIN_FILENO, getpgrp());
        if (write(reports, "S", 1) != 1) _exit(125);
      } else if (WIFEXITED(status)) {
        _exit(WEXITSTATUS(status));
      } else if (WIFSIGNALED(status)) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
        _exit(128 + WTERMSIG(status));
      }
    }
    pollfd command{commands, POLLIN, 0};
    char what = 0;
    if (poll(&command, 1, 5) == 1 && read(commands, &what, 1) == 1) {
      if (what == 'f') tcsetpgrp(STDIN_FILENO, job);
      kill(-job, SIGCONT);
    }
  }
}

[[noreturn]] void StartChild(int slave, const std::filesystem::path& program,
                             const std::vector<std::string>& argv_text,
                             const std::vector<std::string>& env_text, const PtyOptions& options,
                             int commands, int reports) {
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
  if (options.as_job) {
    RunAsShell(commands, reports, options, [&] { Exec(program, argv_text, env_text, options); });
  }
  Exec(program, argv_text, env_text, options);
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

  int commands[2] = {-1, -1};
  int reports[2] = {-1, -1};
  if (options.as_job && (pipe(commands) != 0 || pipe(reports) != 0)) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    close(master_);
    if (options.as_job) {
      close(commands[1]);
      close(reports[0]);
    }
    StartChild(slave_, program, argv_text, env_text, options, commands[0], reports[1]);
  }
  if (options.as_job) {
    close(commands[0]);
    close(reports[1]);
    job_commands_ = commands[1];
    job_reports_ = reports[0];
    if (read(job_reports_, &job_, sizeof job_) != sizeof job_) {
      throw std::runtime_error("the job's shell did not start");
    }
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

PtySession::~PtySession() {
  if (!end_) {
    if (job_ > 0) kill(job_, SIGKILL);
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  for (int descriptor : {job_commands_, job_reports_}) {
    if (descriptor >= 0) close(descriptor);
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
  if (!end_) kill(Pid(), signal);
}

bool PtySession::WaitForJobStop(milliseconds timeout) {
  char report = 0;
  return WaitUntil(
      [&] {
        pollfd ready{job_reports_, POLLIN, 0};
        return poll(&ready, 1, 0) == 1 && read(job_reports_, &report, 1) == 1 && report == 'S';
      },
      timeout);
}

void PtySession::Foreground() {
  if (write(job_commands_, "f", 1) != 1) throw std::runtime_error("the job's shell is gone");
}

void PtySession::Background() {
  if (write(job_commands_, "b", 1) != 1) throw std::runtime_error("the job's shell is gone");
}

void PtySession::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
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
