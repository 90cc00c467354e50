#pragma once
// The ECode error screen with the line that says on standard error what failed.

#include <string>

#include "run/program_state.h"

namespace natalgen {

// "C:\WC30\ALLUSERS.DAT (/srv/dosbox/c/WC30/ALLUSERS.DAT)": a DOS name with the host path
// it stands for, or the host path alone when the two are the same.
std::string NameWithHostPath(const std::string& dosPath);

// failure says what was being done ("cannot open C:\X (/x)"); ExitReason becomes it with
// the meaning of ECode behind it, then the ECode error screen ends the run.
[[noreturn]] void ReportECodeFailure(ProgramState& s, const std::string& failure);

}  // namespace natalgen
