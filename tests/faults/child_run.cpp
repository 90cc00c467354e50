#include "faults/child_run.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace natalgen::testing {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the process holds a temporary file in the directory open: one with a name of
// its own (".TODAY.BIR.XXXXXX") or one without a name, which /proc shows as "#12345".
bool HoldsTemporaryIn(pid_t pid, const fs::path& directory) {
  std::error_code error;
  const std::string prefix = fs::weakly_canonical(directory, error).string() + "/";
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (!error && target.size() > prefix.size() && target.starts_with(prefix) &&
        (target[prefix.size()] == '.' || target[prefix.size()] == '#')) {
      return true;
    }
  }
  return false;
}

// chdir, also to a directory whose name is longer than the host takes in one call: one
// component at a time.
bool ChangeDirectory(const fs::path& directory) {
  if (chdir(directory.c_str()) == 0) return true;
  if (errno != ENAMETOOLONG || chdir("/") != 0) return false;
  for (const fs::path& component : directory.relative_path()) {
    if (chdir(component.c_str()) != 0) return false;
  }
  return true;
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
    fs::permissions(output_dir_,
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  }

  std::vector<std::string> argv_text{program_to_run.string()};
  argv_text.insert(argv_text.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> env_text{"PATH="};
  for (const auto& [key, value] : options.environment) env_text.push_back(key + "=" + value);
  const std::string out_path = (output_dir_ / "stdout").string();
  const std::string err_path = (output_dir_ / "stderr").string();

  int output_pipe[2] = {-1, -1};
  if (options.output_to_closed_pipe || options.output_to_full_pipe) {
    if (pipe(output_pipe) != 0) throw std::runtime_error("pipe failed");
  }
  if (options.output_to_closed_pipe) {
    close(output_pipe[0]);
  } else if (options.output_to_full_pipe) {
    held_pipe_ = output_pipe[0];
    const int flags = fcntl(output_pipe[1], F_GETFL);
    fcntl(output_pipe[1], F_SETFL, flags | O_NONBLOCK);
    const std::string filler(4096, 'x');
    while (write(output_pipe[1], filler.data(), filler.size()) > 0) {
    }
    fcntl(output_pipe[1], F_SETFL, flags);
  }

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = output_pipe[1];
    if (out < 0) {
      out = options.output_to_full_device
                ? open("/dev/full", O_WRONLY)
                : open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (int descriptor : {in, out, err}) {
      if (descriptor > 2) close(descriptor);
    }
    if (held_pipe_ >= 0) close(held_pipe_);
    for (int descriptor : options.closed_descriptors) close(descriptor);
    // As a shell leaves it for the commands it starts.
    signal(SIGPIPE, SIG_DFL);
    for (int signal_number : options.ignored_signals) signal(signal_number, SIG_IGN);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (options.file_size_limit >= 0) {
      signal(SIGXFSZ, options.file_size_signal_ignored ? SIG_IGN : SIG_DFL);
      rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                   static_cast<rlim_t>(options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (!ChangeDirectory(options.directory)) _exit(127);
    if (user != static_cast<uid_t>(-1) && (setgid(user) != 0 || setuid(user) != 0)) _exit(126);
    if (options.refused_calls.any() && !RefuseSystemCalls(options.refused_calls)) {
      _exit(kNoFilterStatus);
    }
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  if (output_pipe[1] >= 0) close(output_pipe[1]);

  if (options.stop_on_create) {
    // Stop the child at its temporary file; give up when it ends first.
    for (;;) {
      if (HoldsTemporaryIn(pid_, *options.stop_on_create)) {
        kill(pid_, SIGSTOP);
        int status = 0;
        if (waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status)) {
          stopped_ = true;
        } else {
          ChildEnd end;
          end.signalled = WIFSIGNALED(status);
          end.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
          end_ = end;
        }
        break;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ChildEnd end;
        end.signalled = WIFSIGNALED(status);
        end.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        end_ = end;
        break;
      }
      usleep(200);
    }
  }
}

ChildRun::~ChildRun() {
  if (!end_) {
    kill(pid_, SIGKILL);
    kill(pid_, SIGCONT);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (held_pipe_ >= 0) close(held_pipe_);
  std::error_code ignored;
  fs::remove_all(output_dir_, ignored);
}

long ChildRun::BytesRead() const {
  std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
  for (std::string key; io >> key;) {
    long value = 0;
    io >> value;
    if (key == "rchar:") return value;
  }
  return -1;
}

// Only while the child runs: once reaped, its number may be another process's.
void ChildRun::Signal(int signal_number) {
  if (!end_) kill(pid_, signal_number);
}

void ChildRun::Continue() {
  if (stopped_) kill(pid_, SIGCONT);
  stopped_ = false;
}

ChildEnd ChildRun::Wait() {
  if (!end_) {
    Continue();
    int status = 0;
    ChildEnd end;
    if (time_limit_.count() > 0) {
      const auto deadline = std::chrono::steady_clock::now() + time_limit_;
      while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          end.timed_out = true;
          kill(pid_, SIGKILL);
          waitpid(pid_, &status, 0);
          break;
        }
        usleep(2000);
      }
    } else {
      waitpid(pid_, &status, 0);
    }
    end.signalled = WIFSIGNALED(status);
    if (end.signalled)
      end.signal = WTERMSIG(status);
    else
      end.code = WEXITSTATUS(status);
    end_ = end;
  }
  end_->standard_output = ReadAll(output_dir_ / "stdout");
  end_->standard_error = ReadAll(output_dir_ / "stderr");
  return *end_;
}

ChildEnd RunToEnd(const fs::path& program, const ChildOptions& options) {
  ChildRun run(program, options);
  return run.Wait();
}

}  // namespace natalgen::testing
