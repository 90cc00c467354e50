#pragma once
// The process made fit for a run before anything else is done.

namespace natalgen::host {

// Ignores SIGPIPE and SIGXFSZ, so that a closed pipe or a file size limit fails the write
// instead of ending the process, and takes the ending signals. First thing in main().
void TakeProcessSignals();

}  // namespace natalgen::host
