#include "host/posix/process_start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "host/posix/ending_signals.h"

namespace natalgen::dos {

namespace {

void OpenIfClosed(int descriptor) {
  if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) return;
  // The lowest free descriptor is this one, the ones below it being open already.
  const int opened = open("/dev/null", O_RDWR);
  if (opened >= 0 && opened != descriptor) {
    dup2(opened, descriptor);
    close(opened);
  }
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

void OpenClosedStandardDescriptors() {
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) OpenIfClosed(descriptor);
}

}  // namespace natalgen::dos
