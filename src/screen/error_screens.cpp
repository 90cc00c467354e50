#include "screen/error_screens.h"

#include "dos/dos_errors.h"
#include "dos/dos_names.h"
#include "dos/drive_map.h"
#include "dos/file_services.h"
#include "dos/host_clock.h"
#include "dos/log_access.h"
#include "screen/exit_program.h"
#include "screen/frame.h"
#include "screen/message_line.h"
#include "screen/screen_notes.h"
#include "screen/text_files.h"
#include "state/exit_status.h"

namespace natalgen {

namespace {

// Decimal digits behind a blank, or behind the minus sign of a negative value.
std::string NumberForm(int value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

void ClearRowRange(ProgramState& s, int from, int to) {
  s.Display.ClearFromRow = static_cast<std::int16_t>(from);
  s.Display.ClearToRow = static_cast<std::int16_t>(to);
  ClearRows(s);
}

void ShowOnRow(ProgramState& s, int row, const std::string& text) {
  s.Display.Screen.MoveToRow(row);
  s.Display.MessageLine = text;
  ShowMessageLine(s);
}

// The days from 1970-01-01 to a date of the Gregorian calendar (before it: negative).
std::int64_t DaysSinceEpoch(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t of_era = year - era * 400;
  const std::int64_t of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  return era * 146097 + of_era * 365 + of_era / 4 - of_era / 100 + of_year - 719468;
}

// Two digits, or more for a number that needs them.
std::string TwoDigits(int number) {
  return number < 10 && number >= 0 ? "0" + std::to_string(number) : std::to_string(number);
}

// Appends the entry to the log: "logged in NATALGEN.ERR", or why it was not. A log that
// cannot be written is told about, but never changes how the run ends.
std::string AppendLogEntry(ProgramState& s) {
  const std::string rule(23, '-');
  dos::TextFile& log = s.Files.ErrorLogFile;
  try {
    log.OpenForAppending(s.Start.ErrorLogName);
    // A FIFO or a device would take the entry to whoever holds it, or hold the run.
    if (!log.IsRegularFile()) {
      throw dos::TextFileError("cannot use " + NameWithHostPath(s.Start.ErrorLogName) +
                               ": it is not a regular file");
    }
    // One write to a file opened for appending: entries of runs failing at the same moment
    // stay whole.
    log.WriteLines({"", rule, "Error occurred at: " + LogTimeStamp(dos::SecondsSinceEpoch()),
                    s.Display.ErrorText, rule});
    log.Close();
  } catch (const dos::TextFileError& failure) {
    const std::string outcome = std::string(failure.what()) + "; the entry was not logged";
    try {
      log.Close();
    } catch (const dos::TextFileError&) {
      // Closing what could not be written says nothing the failure has not said.
    }
    return outcome;
  }
  return "logged in " + s.Start.ErrorLogName;
}

// ": file not found (ECode 258)": the meaning of an ECode, as the failure line gives it
// behind what failed.
std::string ECodeMeaning(std::int16_t ecode) {
  return ": " + dos::DescribeECode(ecode) + " (ECode " + std::to_string(ecode) + ")";
}

}  // namespace

[[noreturn]] void ErrorTrap(ProgramState& s, int status, const std::string& reason) {
  // The error screen of a failure shows the progress as it stood.
  TakeScreenNotes(s);
  if (s.End.ListInPlace) {
    // Only the screen is left to fail: the run has done its work. What was to be told
    // after the list still is.
    s.End.ExitReason = (s.End.ExitReason.empty() ? "" : s.End.ExitReason + "; ") +
                       std::string(kListWrittenBut) + reason;
    ExitProgram(s);
  }
  s.Display.Screen.MoveTo(24, 1);
  s.Display.Screen.Write("Error has occurred in NATALGEN.");
  s.Display.Screen.LineBreak();
  SetPlainColours(s);
  s.End.ExitStatus = status;
  // A failure while an error screen was up must not hide the error it was showing.
  s.End.ExitReason =
      s.End.ExitReason.empty() ? reason : reason + " (while reporting: " + s.End.ExitReason + ")";
  ExitProgram(s);
}

std::string ListFailureText(const ProgramState& s, const std::string& failure) {
  const std::string& list = s.Config.OutputFilePath;
  if (list.size() < 2 || list[1] != ':') return failure;
  const std::string origin = s.Config.OutputDirectoryFromConfig
                                 ? "PATH= in " + NameWithHostPath(s.Config.ConfigFilePath)
                                 : std::string("the command line");
  const std::string named = origin + " names " + s.Config.OutputDirectoryAsTyped;
  if (dos::HostPathOf(list).empty()) {
    return failure + " (" + named + ", but " + dos::UnmappedDriveAdvice(list[0]) + ")";
  }
  const std::string advice = dos::EmulatorNameAdvice(list);
  return advice.empty() ? failure : failure + " (" + named + ": " + advice + ")";
}

[[noreturn]] void FileErrorTrap(ProgramState& s, const dos::TextFileError& failure) {
  switch (failure.kind()) {
    case dos::FileFailure::kCannotCreate:
      ErrorTrap(s, kStatusCannotCreateList, ListFailureText(s, failure.what()));
    case dos::FileFailure::kInputOutput:
      ErrorTrap(s, kStatusInputOutput, failure.what());
    case dos::FileFailure::kNoPermission:
      ErrorTrap(s, kStatusNoPermission, failure.what());
    case dos::FileFailure::kOther:
    case dos::FileFailure::kHeld:
      break;
  }
  ErrorTrap(s, kStatusErrorTrap, failure.what());
}

[[noreturn]] void ReportMakewildError(ProgramState& s, const std::string& fault) {
  s.Display.ErrorText = "Unable to find MAKEWILD.DAT in DOS path.";
  s.End.ExitStatus = kStatusMakewildNoDirectory;
  s.End.ExitReason = NameWithHostPath(s.Install.MakewildPath) + " " + fault;
  ShowTraceback(s);
}

[[noreturn]] void ShowTraceback(ProgramState& s) {
  ClearRowRange(s, 20, 23);
  s.Display.Screen.MoveToRow(20);
  s.Display.ToneFrequency = 660;
  PlayTone(s);
  s.Display.ToneFrequency = 550;
  PlayTone(s);
  ShowOnRow(s, 20, s.Display.ErrorText);
  s.Display.MessageLine.clear();

  CloseTextFiles(s);
  if (s.Check.CheckOnly) {
    const dos::LogAccess log = dos::ExamineLogFile(s.Start.ErrorLogName);
    s.End.ExitReason += log.refusal.empty() ? "; a real run would log it in " + s.Start.ErrorLogName
                                            : "; a real run could not log it: " + log.refusal;
  } else {
    s.End.ExitReason += "; " + AppendLogEntry(s);
  }

  ClearRowRange(s, 22, 23);
  ShowOnRow(s, 22, ">>PLEASE WRITE DOWN THE ERROR INFORMATION<<");
  CloseTextFiles(s);
  ShowOnRow(s, 23, " Program will terminate in 5 seconds - or strike any key ");
  s.Display.WaitSeconds = 5;
  TimedWait(s);
  ExitProgram(s);
}

[[noreturn]] void ReportECodeError(ProgramState& s) {
  ClearRowRange(s, 21, 23);
  ShowOnRow(s, 22, "ECode error:" + NumberForm(s.ECode) + ", Element:" + NumberForm(s.Element));
  s.End.ExitStatus = kStatusInputOutput;
  if (s.End.ExitReason.empty()) s.End.ExitReason = "DOS service failed" + ECodeMeaning(s.ECode);
  ExitProgram(s);
}

[[noreturn]] void ReportECodeFailure(ProgramState& s, const std::string& failure) {
  // A file the host refused as a link or a kind of file says so, not just "access denied".
  const std::string refusal = dos::FileOpenRefusal();
  s.End.ExitReason = refusal.empty()
                         ? failure + ECodeMeaning(s.ECode)
                         : failure + ": " + refusal + " (ECode " + std::to_string(s.ECode) + ")";
  ReportECodeError(s);
}

std::string LogTimeStamp(std::int64_t seconds) {
  dos::LocalDateTime local;
  if (!dos::LocalDateTimeAt(seconds, local)) return "--:--:-- on ----------";
  return TwoDigits(local.hour) + ":" + TwoDigits(local.minute) + ":" + TwoDigits(local.second) +
         " on " + TwoDigits(local.month) + "-" + TwoDigits(local.day) + "-" +
         std::to_string(local.year);
}

std::string LocalTimeWithOffset(std::int64_t seconds) {
  dos::LocalDateTime local;
  if (!dos::LocalDateTimeAt(seconds, local)) return "---------- --:--:-- -----";
  // The offset is what the local date and time, counted as if they were UTC, are ahead.
  const std::int64_t as_if_utc = DaysSinceEpoch(local.year, local.month, local.day) * 86400 +
                                 (local.hour * 60 + local.minute) * 60 + local.second;
  const std::int64_t minutes = (as_if_utc - seconds) / 60;
  const std::int64_t east = minutes < 0 ? -minutes : minutes;
  return std::to_string(local.year) + "-" + TwoDigits(local.month) + "-" + TwoDigits(local.day) +
         " " + TwoDigits(local.hour) + ":" + TwoDigits(local.minute) + ":" +
         TwoDigits(local.second) + (minutes < 0 ? " -" : " +") +
         TwoDigits(static_cast<int>(east / 60)) + TwoDigits(static_cast<int>(east % 60));
}

std::string NameWithHostPath(const std::string& dos_path) {
  const std::string name = dos_path.substr(0, dos_path.find('\0'));
  const std::string host = dos::HostPathOf(name);
  if (host.empty() || host == name) return name;
  return name + " (" + host + ")";
}

}  // namespace natalgen
