#pragma once
// The drives a Windows host supplies: every DOS drive letter is the Windows drive of the
// same letter, unless NATALGEN_DRIVES maps it to a directory.

#include "dos/drive_map.h"

namespace natalgen::dos {

DriveDefaults WindowsDriveDefaults();

}  // namespace natalgen::dos
