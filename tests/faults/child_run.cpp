/*
 * Starts a program as a child process with its standard output and error kept apart from the
 * test's own, and reports how it ended and what it wrote. The constructor turns the options into a
 * command, prepares the streams in a fresh temporary directory and launches the child, which may
 * come back already stopped. Waiting resumes a stopped child, lets it end and only then reads the
 * output files. The destructor removes the directory, so results must be taken before it.
 */
#include "faults/child_run.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace natalgen::testing {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, as when standard output went to a pipe or
// /dev/full and no "stdout" file was made.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the run's standard output goes: a pipe's writing end, /dev/full or a file.
StreamFile OutputStream(const ChildOptions& options, int pipe_end, const fs::path& file) {
  if (pipe_end >= 0) return StreamFile(pipe_end);
  if (options.output_to_full_device) return StreamFile("/dev/full", O_WRONLY);
  return StreamFile(file, O_WRONLY | O_CREAT | O_TRUNC);
}

// Whether the process holds a temporary file in the directory open: one with a name of
// its own (".TODAY.BIR.XXXXXX") or one without a name, which /proc shows as "#12345".
bool HoldsTemporaryIn(pid_t pid, const fs::path& directory) {
  std::error_code error;
  // The closing slash keeps siblings out: for /tmp/out, "/tmp/out/.TODAY.BIR.a1b2c3" matches but
  // "/tmp/outer/.x" does not. The path is resolved first because /proc shows resolved targets.
  const std::string prefix = fs::weakly_canonical(directory, error).string() + "/";
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    // A descriptor closed since the listing sets the error and is passed over.
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (!error && target.size() > prefix.size() && target.starts_with(prefix) &&
        (target[prefix.size()] == '.' || target[prefix.size()] == '#')) {
      return true;
    }
  }
  return false;
}

ChildEnd EndOf(const ChildExit& exit) {
  ChildEnd end;
  end.signalled = exit.signalled;
  end.code = exit.code;
  end.signal = exit.signal;
  end.timed_out = exit.timed_out;
  return end;
}

}  // namespace

uid_t UnprivilegedUser() {
  if (geteuid() != 0) return static_cast<uid_t>(-1);
  const passwd* nobody = getpwnam("nobody");
  return nobody != nullptr ? nobody->pw_uid : 65534;
}

ChildRun::ChildRun(const fs::path& program, const ChildOptions& options)
    : time_limit_(options.time_limit) {
  std::string pattern = (fs::temp_directory_path() / "natalgen-output-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  output_dir_ = pattern;

  const uid_t user = options.unprivileged ? UnprivilegedUser() : static_cast<uid_t>(-1);
  // An unprivileged child may not reach the build tree (a checkout in root's own home,
  // mode 0700): it runs a copy of the program from the temporary directory.
  fs::path program_to_run = program;
  if (user != static_cast<uid_t>(-1)) {
    program_to_run = output_dir_ / program.filename();
    fs::copy_file(program, program_to_run);
    // mkdtemp makes the directory 0700; 0711 lets the other user reach the copy by name without
    // listing the directory.
    fs::permissions(output_dir_,
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  }

  ChildCommand command;
  command.arguments = {program_to_run.string()};
  command.arguments.insert(command.arguments.end(), options.arguments.begin(),
                           options.arguments.end());
  command.environment = {"PATH="};
  for (const auto& [key, value] : options.environment) {
    command.environment.push_back(key + "=" + value);
  }
  command.directory = options.directory;
  command.closed_descriptors = options.closed_descriptors;
  command.ignored_signals = options.ignored_signals;
  command.limits = {{RLIMIT_CORE, 0}};
  if (options.file_size_limit >= 0) {
    // Past the limit the kernel sends SIGXFSZ, which kills by default; when it is ignored, the
    // write fails with EFBIG instead.
    if (options.file_size_signal_ignored) command.ignored_signals.push_back(SIGXFSZ);
    command.limits.push_back({RLIMIT_FSIZE, static_cast<rlim_t>(options.file_size_limit)});
  }
  if (options.address_space_limit >= 0) {
    command.limits.push_back({RLIMIT_AS, static_cast<rlim_t>(options.address_space_limit)});
  }
  if (user != static_cast<uid_t>(-1)) command.user = user;
  // Last of all, once the child has its user: the filter binds the program alone.
  if (options.refused_calls.any()) {
    command.before_exec = [&options] {
      if (!RefuseSystemCalls(options.refused_calls)) _exit(kNoFilterStatus);
    };
  }

  int output_pipe[2] = {-1, -1};
  if (options.output_to_closed_pipe || options.output_to_full_pipe) {
    if (pipe2(output_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  }
  if (options.output_to_closed_pipe) {
    // With no reader left, the child's write raises SIGPIPE, or fails with EPIPE if that is
    // ignored.
    close(output_pipe[0]);
  } else if (options.output_to_full_pipe) {
    held_pipe_ = output_pipe[0];
    const int flags = fcntl(output_pipe[1], F_GETFL);
    // Non-blocking only while filling, so that the loop ends at a full pipe: with a capacity of
    // 65536 bytes, 16 writes fit and the 17th fails. The child shares this flag through the open
    // pipe, so it is restored before the launch; otherwise its write would fail rather than block.
    fcntl(output_pipe[1], F_SETFL, flags | O_NONBLOCK);
    const std::string filler(4096, 'x');
    while (write(output_pipe[1], filler.data(), filler.size()) > 0) {
    }
    fcntl(output_pipe[1], F_SETFL, flags);
  }
  {
    const StreamFile in("/dev/null", O_RDONLY);
    const StreamFile out = OutputStream(options, output_pipe[1], output_dir_ / "stdout");
    const StreamFile err(output_dir_ / "stderr", O_WRONLY | O_CREAT | O_TRUNC);
    // These are bare descriptor numbers, so the stream objects must live until the child has
    // started.
    command.streams = {in.Descriptor(), out.Descriptor(), err.Descriptor()};
    process_.emplace(command);
  }

  if (options.stop_on_create) {
    // Stop the child at its temporary file; give up when it ends first.
    for (;;) {
      if (HoldsTemporaryIn(process_->Pid(), *options.stop_on_create)) {
        stopped_ = process_->Stop();
        break;
      }
      // The child ended unseen at a temporary file; stopped_ stays false.
      if (process_->TryWait()) break;
      usleep(200);
    }
  }
}

ChildRun::~ChildRun() {
  process_.reset();  // kills a child still running before its files go
  if (held_pipe_ >= 0) close(held_pipe_);
  std::error_code ignored;
  fs::remove_all(output_dir_, ignored);
}

// Scans the "name: number" pairs of /proc for rchar, which counts bytes returned by read calls,
// cached or not.
long ChildRun::BytesRead() const {
  std::ifstream io("/proc/" + std::to_string(process_->Pid()) + "/io");
  for (std::string key; io >> key;) {
    long value = 0;
    io >> value;
    if (key == "rchar:") return value;
  }
  return -1;
}

void ChildRun::Signal(int signal_number) { process_->Signal(signal_number); }

void ChildRun::Continue() {
  if (stopped_) process_->Signal(SIGCONT);
  stopped_ = false;
}

ChildEnd ChildRun::Wait() {
  // A child left stopped would never end, and a wait without a time limit would hang.
  Continue();
  ChildEnd end = EndOf(time_limit_.count() > 0 ? process_->Wait(time_limit_) : process_->Wait());
  end.standard_output = ReadAll(output_dir_ / "stdout");
  end.standard_error = ReadAll(output_dir_ / "stderr");
  return end;
}

ChildEnd RunToEnd(const fs::path& program, const ChildOptions& options) {
  ChildRun run(program, options);
  return run.Wait();
}

}  // namespace natalgen::testing
