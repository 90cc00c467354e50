#pragma once
// The drives a POSIX host supplies: Z: is the root unless NATALGEN_DRIVES names Z, and an
// unset or empty variable makes C: the root as well.

#include "dos/drive_map.h"

namespace natalgen::dos {

DriveDefaults PosixDriveDefaults();

}  // namespace natalgen::dos
