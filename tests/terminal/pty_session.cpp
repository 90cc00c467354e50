/*
 * Runs a program on the slave side of a pseudo-terminal and drives it from the master side.
 * Nothing reads in the background: output reaches the transcript and the emulated screen only
 * during a wait, where WaitUntil alternates Drain with Pump, which polls, reaps and drains. Reap
 * sets end_ once, and after that neither signals nor the emulated terminal's replies go out. With
 * as_job, child_ is a small shell and job_ the program, and two pipes carry commands and reports.
 */
#include "terminal/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/job_shell.h"

namespace natalgen::testing {

std::ostream& operator<<(std::ostream& out, const ProcessEnd& end) {
  if (end.signalled) {
    return out << "ended by signal " << end.signal << " (" << strsignal(end.signal) << ")";
  }
  return out << "exited with status " << end.code;
}

PtySession::PtySession(const std::filesystem::path& program, const PtyOptions& options)
    : terminal_(options.rows, options.columns) {
  ChildCommand command;
  command.arguments = {program.string()};
  command.arguments.insert(command.arguments.end(), options.arguments.begin(),
                           options.arguments.end());
  std::map<std::string, std::string> environment{
      {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"PATH", ""}};
  for (const auto& [key, value] : options.environment) environment[key] = value;
  for (const auto& [key, value] : environment) command.environment.push_back(key + "=" + value);
  command.directory = options.directory;
  if (options.file_size_limit >= 0) {
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; with the signal
    // ignored the write fails with EFBIG instead.
    command.ignored_signals = {SIGXFSZ};
    command.limits = {{RLIMIT_FSIZE, static_cast<rlim_t>(options.file_size_limit)}};
  }

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  tcgetattr(slave_, &modes_before_);
  command.streams = {slave_, slave_, slave_};
  command.controlling_terminal = slave_;
  command.closed_descriptors = {master_};

  int commands[2] = {-1, -1};
  int reports[2] = {-1, -1};
  if (options.as_job) {
    if (pipe(commands) != 0 || pipe(reports) != 0) {
      throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    // If the shell kept its own copy of commands[1], it would not see end of file when the test
    // closes that end.
    command.closed_descriptors.insert(command.closed_descriptors.end(), {commands[1], reports[0]});
  }
  // The program's standard input only, not the job's shell's, which keeps the terminal.
  std::optional<StreamFile> no_input;
  if (options.input_from_dev_null) no_input.emplace("/dev/null", O_RDONLY);
  command.before_exec = [&] {
    if (options.as_job) {
      RunJobShell(commands[0], reports[1],
                  {options.job_in_background, options.stop_background_output});
    }
    if (no_input && dup2(no_input->Descriptor(), STDIN_FILENO) < 0) _exit(127);
  };
  child_.emplace(command);
  // With the parent's copy of reports[1] closed, the read below returns 0 if the shell dies early,
  // instead of blocking for good.
  if (options.as_job) {
    close(commands[0]);
    close(reports[1]);
    job_commands_ = commands[1];
    job_reports_ = reports[0];
    if (read(job_reports_, &job_, sizeof job_) != sizeof job_) {
      throw std::runtime_error("the job's shell did not start");
    }
  }
  // Drain reads until nothing is left, so a blocking master would hang it.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  // Ending child_ kills the shell, not the job, so the job gets its own signal. Without a job job_
  // is -1, and kill(-1) would reach every process the user may signal.
  if (!end_ && job_ > 0) kill(job_, SIGKILL);
  child_.reset();  // kills the program or the job's shell when it still runs
  for (int descriptor : {job_commands_, job_reports_}) {
    if (descriptor >= 0) close(descriptor);
  }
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
  // Answers to the program's terminal queries go back as if typed; after its end nobody would read
  // them.
  if (!replies.empty() && !end_) Send(replies);
}

void PtySession::Reap() {
  if (end_) return;
  const std::optional<ChildExit> exit = child_->TryWait();
  if (!exit) return;
  ProcessEnd end;
  // This is when the end was noticed, which can be later than when it happened.
  end.at = Clock::now();
  end.signalled = exit->signalled;
  end.code = exit->code;
  end.signal = exit->signal;
  end_ = end;
}

void PtySession::Pump(milliseconds slice) {
  const int child_end = child_->EndDescriptor();
  pollfd fds[2] = {{master_, POLLIN, 0}, {child_end, POLLIN, 0}};
  // Without the end's descriptor the end is noticed at the next slice.
  int count = child_end >= 0 && !end_ ? 2 : 1;
  poll(fds, static_cast<nfds_t>(count), static_cast<int>(slice.count()));
  // Reaping comes first, so the Drain after it picks up the last output of a program just found
  // ended.
  if (count == 1 || (fds[1].revents & POLLIN) != 0) Reap();
  Drain();
}

// The condition is tested at least once, even with a zero timeout, and once more after the
// program's end.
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
    // Pump does not watch the job's report pipe, so the 10 ms cap is what gets WaitForJobStop's
    // condition tested again soon.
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
      // EAGAIN means the terminal's input queue is full; the rest is retried until the program has
      // read enough.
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
        // The report pipe blocks, so it is read only when a byte waits. Each 'S' is consumed, so
        // one stop satisfies one call, even if it came before the call.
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
  // The kernel signals the terminal's foreground process group, so a background job gets no
  // SIGWINCH.
  ioctl(master_, TIOCSWINSZ, &size);
}

std::optional<ProcessEnd> PtySession::WaitForExit(milliseconds timeout) {
  WaitUntil([&] { return end_.has_value(); }, timeout);
  Drain();
  // Empty when the time ran out first.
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
