#pragma once
// What the Windows process puts right before a run.

namespace natalgen::dos {

// A standard stream the process was started without (a task with no console, a parent
// that closed them) is opened on the NUL device, so that neither the C library's
// descriptors 0 to 2 nor the standard handles can ever name one of the run's files.
// True when standard output was one of them.
bool OpenClosedStandardStreams();

}  // namespace natalgen::dos
