#include "host/posix/process_start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "host/posix/ending_signals.h"

namespace natalgen::dos {

namespace {

// True when the descriptor was closed.
bool OpenIfClosed(int descriptor) {
  if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) return false;
  // The lowest free descriptor is this one, the ones below it being open already.
  const int opened = open("/dev/null", O_RDWR);
  if (opened >= 0 && opened != descriptor) {
    dup2(opened, descriptor);
    close(opened);
  }
  return true;
}

void Ignore(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void TakeProcessSignals() {
  Ignore(SIGPIPE);
  Ignore(SIGXFSZ);
  TakeEndingSignals();
}

bool OpenClosedStandardDescriptors() {
  OpenIfClosed(STDIN_FILENO);
  const bool output_was_closed = OpenIfClosed(STDOUT_FILENO);
  OpenIfClosed(STDERR_FILENO);
  return output_was_closed;
}

}  // namespace natalgen::dos
