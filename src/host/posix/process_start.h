#pragma once
// The process made fit for a run before anything else is done.

namespace natalgen::dos {

// Ignores SIGPIPE and SIGXFSZ, so that a closed pipe or a file size limit fails the write
// instead of ending the process, and takes the ending signals. First thing in main().
void TakeProcessSignals();

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is closed, so that no
// file the run opens can take one's place and receive the screen or the messages. True
// when standard output was closed.
bool OpenClosedStandardDescriptors();

}  // namespace natalgen::dos
