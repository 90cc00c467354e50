#pragma once
// The exit statuses of a run, in one table that the help text and the manuals are
// checked against.

#include <array>
#include <chrono>
#include <string_view>

#include "dos/lock_limit.h"

namespace natalgen {

enum ExitStatusCode : int {
  kStatusListWritten = 0,
  kStatusNoOutputDirectory = 64,    // the instruction screen
  kStatusUnknownOption = 64,        // shares the row of 64
  kStatusMakewildNoDirectory = 65,  // MAKEWILD.DAT names no user-file directory
  kStatusNoUserFile = 66,           // neither user file exists
  kStatusErrorTrap = 70,            // any other failure
  kStatusCannotCreateList = 73,     // TODAY.BIR cannot be created or replaced
  kStatusInputOutput = 74,          // a file failed part-way (an ECode, a failed write)
  kStatusNoPermission = 77,         // a root run cannot take the board's rights, or trust its files
  kStatusConfiguration = 78,        // NATALGEN_DRIVES or its DOSBox file, or NATALGEN.CFG, unusable
};

struct ExitStatusEntry {
  int status;
  std::string_view meaning;
};

inline constexpr std::array<ExitStatusEntry, 9> kExitStatuses{{
    {kStatusListWritten,
     "TODAY.BIR was written (a final screen that cannot be shown then is told on standard error)"},
    {kStatusNoOutputDirectory,
     "no output directory was given (the instruction screen), or an unknown option or one used "
     "wrongly"},
    {kStatusMakewildNoDirectory,
     "MAKEWILD.DAT names no user-file directory (logged in NATALGEN.ERR when it can be "
     "written)"},
    {kStatusNoUserFile, "neither ALLUSERS.DAT nor USERFILE.DAT was found"},
    {kStatusErrorTrap, "any other failure (\"Error has occurred in NATALGEN.\")"},
    {kStatusCannotCreateList,
     "TODAY.BIR cannot be created or replaced: its directory is missing, not writable or cannot "
     "be listed, a link or file type at its name is refused, it is append-only or immutable, or "
     "it stayed locked or kept changing for 10 seconds (\"Error has occurred in NATALGEN.\")"},
    {kStatusInputOutput,
     "an input or output error: the user file or MAKEWILD.DAT could not be looked for, opened "
     "or read (the ECode error screen), held by another process for 10 seconds among the "
     "causes, or TODAY.BIR could not be written: a full disk or quota (no room or no free "
     "inode, at any step), a file size limit"},
    {kStatusNoPermission,
     "a run started as root could not take the rights of the user who owns the current "
     "directory, or NATALGEN.CFG, MAKEWILD.DAT or the DOSBox configuration belongs to a user "
     "other than root and that owner (nothing was touched)"},
    {kStatusConfiguration,
     "NATALGEN_DRIVES is malformed or names a DOSBox configuration that cannot be read or "
     "mounts no directory, or NATALGEN.CFG is unusable"},
}};

static_assert(dos::kListLockLimit == std::chrono::seconds(10), "the row of 73 names the limit");

}  // namespace natalgen
