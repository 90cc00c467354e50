/*
 * Forks a job into its own process group, then loops in the parent, passing on stops, commands and
 * the final status. Only the job returns to the caller.
 */
#include "support/job_shell.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace natalgen::testing {

void RunJobShell(int commands, int reports, const JobShellOptions& options) {
  // Otherwise tcsetpgrp from the background would stop the shell itself.
  signal(SIGTTOU, SIG_IGN);
  if (options.stop_background_output) {
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    modes.c_lflag |= TOSTOP;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  const pid_t job = fork();
  if (job < 0) _exit(125);
  if (job == 0) {
    // Both processes set the group, so it exists whichever runs first.
    setpgid(0, 0);
    signal(SIGTTOU, SIG_DFL);
    close(commands);
    close(reports);
    if (!options.job_in_background) {
      while (tcgetpgrp(STDIN_FILENO) != getpgrp()) usleep(1000);
    }
    return;
  }
  setpgid(job, job);
  if (!options.job_in_background) tcsetpgrp(STDIN_FILENO, job);
  if (write(reports, &job, sizeof job) != sizeof job) _exit(125);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WNOHANG | WUNTRACED) == job) {
      if (WIFSTOPPED(status)) {
        // Taken back before the report, so a reader of S finds the shell in the foreground.
        tcsetpgrp(STDIN_FILENO, getpgrp());
        if (write(reports, "S", 1) != 1) _exit(125);
      } else if (WIFEXITED(status)) {
        _exit(WEXITSTATUS(status));
      } else if (WIFSIGNALED(status)) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
        // Reached only if the signal did not end the shell: SIGTERM gives 128 + 15 = 143.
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

}  // namespace natalgen::testing
