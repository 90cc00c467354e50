// The terminal host from the outside: a child process runs the screen under a
// pseudo-terminal (or with standard output on a pipe) and the test reads what it sends.

#include "host/posix/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "dos/console.h"
#include "host/posix/ending_signals.h"
#include "screen/exit_program.h"
#include "screen/frame.h"
#include "screen/message_line.h"
#include "support/child_process.h"
#include "support/job_shell.h"
#include "support/temp_dir.h"

namespace natalgen::host {
namespace {

// Draws the framed screen with one message on row 12, as a run does.
void DrawScreen(ProgramState& s, const std::string& message) {
  // The console has to be installed before anything is drawn, because the drawing calls after it
  // go to the active console.
  InstallConsole(TerminalConsole());
  ClearScreen(s);
  s.Start.BannerLine1 = " NATALGEN, version 3.10, for use with Wildcat! 3.x & 2.x ";
  DrawFrame(s);
  // White on black shows on a terminal without colours, where the tests expect this message in
  // bold. With colours they expect the same message in yellow on blue.
  s.Display.TextForeground = 15;
  s.Display.TextBackground = 0;
  ApplyColours(s);
  s.Display.Screen.MoveToRow(12);
  s.Display.MessageLine = message;
  ShowMessageLine(s);
}

// ExitProgram ends a run by throwing ProgramExit. Catching it here turns it into the child's exit
// status before it can unwind into the test framework's code that the fork copied. Status 99 means
// that ExitProgram returned instead of throwing.
[[noreturn]] void EndChild(ProgramState& s) {
  try {
    ExitProgram(s);
  } catch (const ProgramExit& exit) {
    _exit(exit.status);
  }
  _exit(99);
}

// A child's run is a run of its own: a list that a run of an earlier test wrote in this
// process is not its list, and an ending signal must not say it was written.
std::function<void()> AsRun(const std::function<void()>& body) {
  return [body] {
    ListUnfinishedOnEndingSignal();
    body();
  };
}

// A body run in a child process with a terminal or pipes for its standard streams; what
// it sends is read back.
class Child {
 public:
  // Runs body in a child whose standard input and output are a new 80x25 terminal, with
  // the end of a pipe to a job shell's reports and commands when the body runs one.
  static Child InTerminal(const std::function<void()>& body) {
    Child child;
    winsize size{25, 80, 0, 0};
    int terminal = -1;
    if (openpty(&child.output_, &terminal, nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("openpty failed");
    }
    child.terminal_ = terminal;
    testing::ChildCommand command;
    command.streams = {terminal, terminal, terminal};
    command.controlling_terminal = terminal;
    command.closed_descriptors = {child.output_};
    command.body = AsRun(body);
    child.process_ = std::make_unique<testing::ChildProcess>(command);
    return child;
  }
  // Runs body in a child whose standard output is a pipe and standard input another.
  static Child OnPipes(const std::function<void()>& body) {
    Child child;
    int output[2], input[2];
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(input, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    child.output_ = output[0];
    child.input_pipe_ = input[1];
    child.input_read_end_ = input[0];
    testing::ChildCommand command;
    command.streams = {input[0], output[1], -1};
    command.closed_descriptors = {output[0], input[1]};
    command.body = AsRun(body);
    child.process_ = std::make_unique<testing::ChildProcess>(command);
    close(output[1]);
    return child;
  }
  Child(Child&& other) noexcept { *this = std::move(other); }
  Child& operator=(Child&& other) noexcept {
    std::swap(process_, other.process_);
    std::swap(output_, other.output_);
    std::swap(terminal_, other.terminal_);
    std::swap(input_pipe_, other.input_pipe_);
    std::swap(input_read_end_, other.input_read_end_);
    return *this;
  }
  ~Child() {
    process_.reset();  // killed and reaped when it still runs
    for (int fd : {output_, terminal_, input_pipe_, input_read_end_}) {
      if (fd >= 0) close(fd);
    }
  }

  // Reads what the child sends until wanted has come (or the child ends, or 10 s pass).
  // Looks from byte `from` of what was sent.
  bool ReadUntil(const std::string& wanted, std::size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sent_.find(wanted, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !ReadSome(100)) {
        return sent_.find(wanted, from) != std::string::npos;
      }
    }
    return true;
  }
  // Waits for the child's end, at most a minute, and reads what it sent.
  testing::ChildExit Wait() {
    while (ReadSome(100)) {
    }
    return process_->Wait(std::chrono::minutes(1));
  }
  void Type(const std::string& keys) {
    ASSERT_EQ(write(output_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  void Signal(int signal_number) { process_->Signal(signal_number); }
  termios Modes() const {
    termios modes{};
    EXPECT_EQ(tcgetattr(terminal_, &modes), 0);
    return modes;
  }
  void PutOnInput(const std::string& bytes) {
    ASSERT_EQ(write(input_pipe_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What is still unread on the child's standard input pipe.
  std::string UnreadInput() {
    fcntl(input_read_end_, F_SETFL, O_NONBLOCK);
    char buffer[64];
    const ssize_t count = read(input_read_end_, buffer, sizeof buffer);
    return count > 0 ? std::string(buffer, static_cast<std::size_t>(count)) : "";
  }
  const std::string& Sent() const { return sent_; }

 private:
  Child() = default;
  // False when the child has closed its end or nothing came within the time.
  bool ReadSome(int milliseconds) {
    pollfd ready{output_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) != 1) return !process_->TryWait();
    char buffer[4096];
    const ssize_t count = read(output_, buffer, sizeof buffer);
    if (count <= 0) return false;
    sent_.append(buffer, static_cast<std::size_t>(count));
    return true;
  }

  std::unique_ptr<testing::ChildProcess> process_;
  int output_ = -1;
  int terminal_ = -1;
  int input_pipe_ = -1;
  int input_read_end_ = -1;
  std::string sent_;
};

// A job shell's pipes: commands to it, reports from it (support/job_shell.h).
struct JobShellPipes {
  JobShellPipes() {
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(reports, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
  }
  ~JobShellPipes() {
    for (int fd : {commands[0], commands[1], reports[0], reports[1]}) close(fd);
  }
  // In the child, before the shell runs: the ends it uses lose close-on-exec, the parent's
  // ends are closed.
  void RunShell(const testing::JobShellOptions& options) const {
    close(commands[1]);
    close(reports[0]);
    testing::RunJobShell(commands[0], reports[1], options);
  }
  // In the parent: the job's pid, then whether it stopped within 10 s.
  bool Started() const {
    pid_t job = 0;
    return ReadReport(&job, sizeof job);
  }
  bool Stopped() const {
    char report = 0;
    return ReadReport(&report, 1) && report == 'S';
  }
  void Send(char command) const { ASSERT_EQ(write(commands[1], &command, 1), 1); }

  int commands[2] = {-1, -1};
  int reports[2] = {-1, -1};

 private:
  bool ReadReport(void* into, std::size_t size) const {
    pollfd ready{reports[0], POLLIN, 0};
    return poll(&ready, 1, 10000) == 1 &&
           read(reports[0], into, size) == static_cast<ssize_t>(size);
  }
};

// Called inside the child, so the test process keeps its own environment. LC_ALL outranks LANG and
// the other LC_ variables. A null no_color removes the variable, so that one inherited from the
// caller's shell does not count; "" sets it empty, which must still give colours.
void UseEnvironment(const char* term, const char* locale, const char* no_color) {
  setenv("TERM", term, 1);
  setenv("LC_ALL", locale, 1);
  if (no_color != nullptr) {
    setenv("NO_COLOR", no_color, 1);
  } else {
    unsetenv("NO_COLOR");
  }
}

// Signal keys have to stay on in this mode, so that Ctrl-C and Ctrl-Z still work while keys are
// taken singly.
bool KeyAtATime(const termios& modes) {
  return (modes.c_lflag & ICANON) == 0 && (modes.c_lflag & ECHO) == 0 &&
         (modes.c_lflag & ISIG) != 0;
}
bool LineAtATime(const termios& modes) {
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

TEST(TerminalConsole, DrawsInColourTakesAnArrowKeyWholeAndHandsTheTerminalBack) {
  Child child = Child::InTerminal([] {
    UseEnvironment("xterm-256color", "C.UTF-8", "");
    ProgramState s;
    DrawScreen(s, "Strike a key");
    s.Display.WaitSeconds = 20;
    TimedWait(s);
    s.Display.Screen.MoveToRow(13);
    s.Display.MessageLine = dos::ActiveConsole().KeyStruck() ? "split key" : "whole key";
    ShowMessageLine(s);
    EndChild(s);
  });
  ASSERT_TRUE(child.ReadUntil("Strike a key"));
  EXPECT_TRUE(KeyAtATime(child.Modes()));
  child.Type("\x1b[A");
  ASSERT_TRUE(child.ReadUntil("whole key"));
  const testing::ChildExit end = child.Wait();
  EXPECT_TRUE(!end.signalled && end.code == 0);
  EXPECT_TRUE(LineAtATime(child.Modes()));

  const std::string& sent = child.Sent();
  EXPECT_NE(sent.find("\x1b[0;96;44m╔═"), std::string::npos) << "light cyan on blue frame";
  EXPECT_NE(sent.find("\x1b[0;93;44mStrike a key"), std::string::npos) << "yellow on blue";
  EXPECT_EQ(sent.find("\x1b[?1049h"), std::string::npos) << "never the alternate screen";
  EXPECT_EQ(sent.find("\x1b[?47h"), std::string::npos) << "never the alternate screen";
  EXPECT_TRUE(sent.ends_with("\x1b[0m\x1b[25;1H\x1b[?25h"))
      << "plain colours, the cursor shown below the frame";
}

// The colours come from the terminal's terminfo description: 256 (or 16) colours take
// the light ones as they are, 8 take them as bold base colours, none gives monochrome.
TEST(TerminalConsole, DrawsWithTheColoursOfTheTerminalsDescription) {
  struct Case {
    const char* term;
    std::string frame;
    std::string text;
  };
  for (const Case& c : {
           Case{"xterm-256color", "\x1b[0;96;44m║", "\x1b[0;93;44mColours"},
           Case{"linux", "\x1b[0;1;36;44m║", "\x1b[0;1;33;44mColours"},
           Case{"xterm", "\x1b[0;1;36;44m║", "\x1b[0;1;33;44mColours"},
           Case{"vt100", "\x1b[0m║", "\x1b[0;1mColours"},
       }) {
    Child child = Child::InTerminal([&] {
      UseEnvironment(c.term, "C.UTF-8", nullptr);
      ProgramState s;
      DrawScreen(s, "Colours");
      EndChild(s);
    });
    child.Wait();
    const std::string& sent = child.Sent();
    EXPECT_NE(sent.find(c.frame), std::string::npos) << c.term << " frame\n" << sent;
    EXPECT_NE(sent.find(c.text), std::string::npos) << c.term << " text\n" << sent;
    // Light colours have codes from 90, so any use of one as text colour would show up as these
    // bytes.
    if (c.term != std::string("xterm-256color")) {
      EXPECT_EQ(sent.find("\x1b[0;9"), std::string::npos) << c.term << ": a light colour code";
    }
  }
}

TEST(TerminalConsole, NoColorGivesMonochromeAndTheCLocaleAsciiFrame) {
  Child child = Child::InTerminal([] {
    UseEnvironment("xterm", "C", "1");
    ProgramState s;
    DrawScreen(s, "Caf\x82");
    EndChild(s);
  });
  child.Wait();
  const std::string& sent = child.Sent();
  // Two corners and 77 signs make a border 79 columns wide.
  EXPECT_NE(sent.find("+" + std::string(77, '=') + "+"), std::string::npos) << "an ASCII frame";
  EXPECT_NE(sent.find("\x1b[12;1H|"), std::string::npos) << "an ASCII frame";
  // 0x82 is an e with an acute accent in the PC character set. ASCII has no such letter, so a
  // question mark stands for it.
  EXPECT_NE(sent.find("\x1b[0;1mCaf?"), std::string::npos) << "bright white is bold";
  EXPECT_EQ(sent.find("44m"), std::string::npos) << "no colours";
  // 0xE2 is the first byte of the line-drawing characters in UTF-8.
  EXPECT_EQ(sent.find("\xe2"), std::string::npos) << "no UTF-8";
}

TEST(TerminalConsole, AnEndingSignalRestoresTheTerminalAndEndsTheProcessByIt) {
  for (const auto& [signal_number, name] :
       {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"},
        std::pair{SIGUSR1, "SIGUSR1"}, std::pair{SIGALRM, "SIGALRM"},
        std::pair{SIGPROF, "SIGPROF"}}) {
    Child child = Child::InTerminal([] {
      UseEnvironment("xterm", "C.UTF-8", nullptr);
      ProgramState s;
      DrawScreen(s, "Waiting");
      s.Display.WaitSeconds = 30;
      TimedWait(s);
      _exit(3);
    });
    ASSERT_TRUE(child.ReadUntil("Waiting"));
    EXPECT_TRUE(KeyAtATime(child.Modes()));
    child.Signal(signal_number);
    const testing::ChildExit end = child.Wait();
    EXPECT_TRUE(end.signalled && end.signal == signal_number) << signal_number;
    EXPECT_TRUE(LineAtATime(child.Modes())) << signal_number;
    EXPECT_TRUE(child.Sent().ends_with("\x1b[0m\x1b[25;1H\r\n\x1b[?25hnatalgen: ended by " +
                                       std::string(name) + "; TODAY.BIR left as it was\r\n"))
        << "plain colours, the cursor shown on a new line below the frame, then the line that "
           "says why";
  }
}

TEST(TerminalConsole, CtrlZHandsTheTerminalBackAndTheRunTakesItAgainWhenItGoesOn) {
  const JobShellPipes shell;
  Child child = Child::InTerminal([&] {
    // This child plays the shell, with the run as its job.
    UseEnvironment("xterm", "C.UTF-8", nullptr);
    shell.RunShell({});
    ProgramState s;
    DrawScreen(s, "Waiting");
    s.Display.WaitSeconds = 30;
    TimedWait(s);
    EndChild(s);
  });
  ASSERT_TRUE(shell.Started());
  ASSERT_TRUE(child.ReadUntil("Waiting"));
  EXPECT_TRUE(KeyAtATime(child.Modes()));
  const std::size_t before_stop = child.Sent().size();
  child.Type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(shell.Stopped());
  child.ReadUntil("\x1b[?25h", before_stop);
  EXPECT_TRUE(LineAtATime(child.Modes()));
  EXPECT_TRUE(child.Sent().ends_with("\x1b[?25h")) << "the cursor is shown for the shell";

  const std::size_t stopped_at = child.Sent().size();
  shell.Send('f');
  ASSERT_TRUE(child.ReadUntil("Waiting", stopped_at)) << "the screen is drawn afresh";
  EXPECT_NE(child.Sent().find("\x1b[2J", stopped_at), std::string::npos);
  EXPECT_TRUE(KeyAtATime(child.Modes()));
  child.Type("q");
  const testing::ChildExit end = child.Wait();
  EXPECT_TRUE(!end.signalled && end.code == 0) << end.code;
  EXPECT_TRUE(LineAtATime(child.Modes()));
}

TEST(TerminalConsole, WithoutATerminalOnlyTheFinalScreenReachesStandardOutput) {
  for (const char* term : {"xterm", "dumb"}) {
    Child child = Child::OnPipes([term] {
      UseEnvironment(term, "C.UTF-8", nullptr);
      ProgramState s;
      DrawScreen(s, "Caf\x82 is open");
      s.Display.WaitSeconds = 30;
      TimedWait(s);
      s.Display.ToneFrequency = 660;
      PlayTone(s);
      s.Display.Screen.MoveToRow(14);
      s.Display.MessageLine = "File output is complete.";
      ShowMessageLine(s);
      EndChild(s);
    });
    child.PutOnInput("x");
    const testing::ChildExit end = child.Wait();
    EXPECT_TRUE(!end.signalled && end.code == 0);
    EXPECT_EQ(child.Sent(),
              "NATALGEN, version 3.10, for use with Wildcat! 3.x & 2.x\n"
              "Café is open\n"
              "File output is complete.\n")
        << term;
    EXPECT_EQ(child.UnreadInput(), "x") << "standard input is never read";
  }
}

TEST(TerminalConsole, TheProgramWithoutATerminalWritesOnlyItsFinalScreenAndDoesNotWait) {
  testing::ScopedTempDir board;  // no NATALGEN.CFG: the instruction screen with its pause
  const auto start = std::chrono::steady_clock::now();
  Child child = Child::OnPipes([] {
    setenv("PATH", "/nonexistent", 1);
    UseEnvironment("xterm", "C.UTF-8", nullptr);
    execl(NATALGEN_BINARY, NATALGEN_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  });
  child.PutOnInput("x");
  const testing::ChildExit end = child.Wait();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500))
      << "the 3-second pause is skipped";
  EXPECT_TRUE(!end.signalled && end.code == 64) << end.code;
  const std::string& text = child.Sent();
  EXPECT_TRUE(text.starts_with("NATALGEN, version 3.10, for use with Wildcat! 3.x & 2.x\n"))
      << text;
  EXPECT_NE(text.find("\nYou MUST indicate the DRIVE and PATH for the\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\nNATALGEN.  See the DOC file for details.\n")) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_EQ(child.UnreadInput(), "x");
}

TEST(TerminalConsole, DumbTerminalGetsPlainText) {
  Child child = Child::InTerminal([] {
    UseEnvironment("dumb", "C.UTF-8", nullptr);
    ProgramState s;
    DrawScreen(s, "Plain");
    EndChild(s);
  });
  child.Wait();
  EXPECT_EQ(child.Sent().find('\x1b'), std::string::npos);
  EXPECT_NE(child.Sent().find("Plain"), std::string::npos);
}

TEST(TerminalConsole, ARunInTheBackgroundLeavesTheKeyboardAlone) {
  const JobShellPipes shell;
  Child child = Child::InTerminal([&] {
    UseEnvironment("xterm", "C.UTF-8", nullptr);
    shell.RunShell({.job_in_background = true});
    ProgramState s;
    DrawScreen(s, "In the background");
    EndChild(s);
  });
  ASSERT_TRUE(shell.Started());
  const testing::ChildExit end = child.Wait();
  EXPECT_TRUE(!end.signalled && end.code == 0) << "the run was stopped or failed: " << end.code;
  EXPECT_TRUE(LineAtATime(child.Modes()));
  EXPECT_NE(child.Sent().find("In the background"), std::string::npos);
}

TEST(TerminalConsole, AStandardInputThatIsNoTerminalIsNeverRead) {
  Child child = Child::InTerminal([] {
    UseEnvironment("xterm", "C.UTF-8", nullptr);
    int input[2];
    if (pipe(input) != 0 || write(input[1], "k", 1) != 1) _exit(9);
    dup2(input[0], STDIN_FILENO);
    ProgramState s;
    DrawScreen(s, "Waiting");
    s.Display.WaitSeconds = 1;
    TimedWait(s);
    char byte = 0;
    _exit(read(STDIN_FILENO, &byte, 1) == 1 && byte == 'k' ? 0 : 4);
  });
  const testing::ChildExit end = child.Wait();
  EXPECT_TRUE(!end.signalled && end.code == 0);
}

}  // namespace
}  // namespace natalgen::host
