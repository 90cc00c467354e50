#pragma once
// The exit statuses of a run, in one table that the help text and the manuals are
// checked against.

#include <array>
#include <string_view>

namespace natalgen {

enum ExitStatusCode : int {
  kStatusListWritten = 0,
  kStatusNoOutputDirectory = 64,    // the instruction screen
  kStatusUnknownOption = 64,        // shares the row of 64
  kStatusMakewildNoDirectory = 65,  // MAKEWILD.DAT names no user-file directory
  kStatusNoUserFile = 66,           // neither user file exists
  kStatusErrorTrap = 70,            // any other failure
  kStatusDosError = 74,             // a DOS service reported an ECode
  kStatusBadDriveMap = 78,          // NATALGEN_DRIVES is malformed
};

struct ExitStatusEntry {
  int status;
  std::string_view meaning;
};

inline constexpr std::array<ExitStatusEntry, 7> kExitStatuses{{
    {kStatusListWritten, "TODAY.BIR was written"},
    {kStatusNoOutputDirectory,
     "no output directory was given (the instruction screen), or an unknown option"},
    {kStatusMakewildNoDirectory,
     "MAKEWILD.DAT names no user-file directory (logged in NATALGEN.ERR)"},
    {kStatusNoUserFile, "neither ALLUSERS.DAT nor USERFILE.DAT was found"},
    {kStatusErrorTrap, "a file could not be read or written (\"Error has occurred in NATALGEN.\")"},
    {kStatusDosError,
     "the user file or MAKEWILD.DAT could not be opened or read (the ECode error screen)"},
    {kStatusBadDriveMap, "NATALGEN_DRIVES is malformed"},
}};

}  // namespace natalgen
