#pragma once
// The error screens. None of them returns: each ends in ExitProgram.

#include <cstdint>
#include <string>

#include "dos/text_file.h"
#include "state/program_state.h"

namespace natalgen {

// Any failure that no caller tests for: "Error has occurred in NATALGEN." on row 24.
// The run ends with status (70 unless the kind of failure has its own); reason is the
// line for standard error. Once TODAY.BIR is in place, only that line is added and the
// run ends with status 0.
[[noreturn]] void ErrorTrap(ProgramState& s, int status, const std::string& reason);
// The error trap for a text file that failed: 73 when TODAY.BIR cannot be put at its
// name, 74 when a file failed part-way, 77 when its owner may not name places for a run
// started as root, else 70; the failure names the file.
[[noreturn]] void FileErrorTrap(ProgramState& s, const dos::TextFileError& failure);
// MAKEWILD.DAT names no user-file directory: the traceback with its log entry, fault
// saying what it names instead.
[[noreturn]] void ReportMakewildError(
    ProgramState& s,
    const std::string& fault = "names no user-file directory (its length byte at offset 163 is 0)");
// Shows ErrorText with two tones, appends it to NATALGEN.ERR, waits 5 seconds or a key.
// A log that cannot be written leaves the screen and the status as they are: standard error
// says why, and that the entry was not logged.
[[noreturn]] void ShowTraceback(ProgramState& s);
// A DOS service reported ECode: "ECode error: 258, Element: 0". The caller sets
// ExitReason to what failed on which file before the call.
[[noreturn]] void ReportECodeError(ProgramState& s);
// failure says what was being done ("cannot open C:\X (/x)"); ExitReason becomes it with
// the meaning of ECode behind it, then the ECode error screen ends the run.
[[noreturn]] void ReportECodeFailure(ProgramState& s, const std::string& failure);

// "14:05:09 on 03-21-1995": a moment (seconds since 1970) in local time, for the error
// log; dashes where the host's calendar does not reach it.
std::string LogTimeStamp(std::int64_t seconds);

// "2027-01-03 04:15:09 +0000": the same moment in local time with its offset from UTC, for
// the line of a finished list in nightly logs; dashes where the calendar does not reach it.
std::string LocalTimeWithOffset(std::int64_t seconds);

// "C:\WC30\ALLUSERS.DAT (/srv/dosbox/c/WC30/ALLUSERS.DAT)": a DOS name with the host path
// it stands for, or the name alone when the two are the same, for messages.
std::string NameWithHostPath(const std::string& dos_path);

// Why TODAY.BIR cannot be created, with, when its drive is not mapped, where its directory
// came from and how to map the drive.
std::string ListFailureText(const ProgramState& s, const std::string& failure);

}  // namespace natalgen
