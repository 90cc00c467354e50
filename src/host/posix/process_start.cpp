/*
 * Sets process-wide dispositions before the ending signals are taken, so writing to a closed pipe
 * returns EPIPE and writing past the size limit EFBIG.
 */
#include "host/posix/process_start.h"

#include <signal.h>

#include "host/posix/ending_signals.h"

namespace natalgen::host {

namespace {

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

}  // namespace natalgen::host
