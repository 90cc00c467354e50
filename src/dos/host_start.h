#pragma once
// What a host brings to a run, in src/host/<host>/host_start.cpp: the drives it supplies,
// its console, and standard streams that no file of the run can take the place of.

#include "dos/drive_map.h"

namespace natalgen::dos {

// The drives the host supplies where NATALGEN_DRIVES says nothing (POSIX: Z: is the root
// unless the variable names Z, and an unset or empty variable makes C: the root as well;
// Windows: every letter is the Windows drive of that letter unless the variable maps it).
DriveDefaults HostDriveDefaults();

// Installs the console that fits the process's standard output: one that shows the
// screen live where a person watches, or one that writes the final screen once as plain
// text at the exit.
void InstallHostConsole();

// Opens the null device on each standard stream the process was started without, so that
// no file the run opens can take one's place and receive the screen or the messages. True
// when standard output was one of them.
bool OpenClosedStandardStreams();

}  // namespace natalgen::dos
