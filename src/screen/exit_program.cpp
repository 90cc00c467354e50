#include "screen/exit_program.h"

#include <exception>

#include "dos/console.h"
#include "dos/file_services.h"
#include "screen/frame.h"
#include "screen/screen_notes.h"
#include "screen/standard_error.h"
#include "screen/text_files.h"
#include "state/exit_status.h"

namespace natalgen {

[[noreturn]] void ExitProgram(ProgramState& s) {
  // From here no failure may reach the error paths again: a late failure is reported on
  // standard error, and a run that had not yet put TODAY.BIR in place fails. Once the
  // list is in place the run has done its work, whatever becomes of the screen.
  std::string late_failure;
  try {
    TakeScreenNotes(s);  // before the colours change and the window scrolls
    CloseTextFiles(s);
    if (s.FileHandle != 0) dos::FileClose(s.FileHandle, s.RC);

    QueryFrameDisplay(s);
    s.Display.Screen.LiftWindow();
    s.Display.Screen.MoveTo(s.Display.VideoRows, 79);
    SetPlainColours(s);
    s.Display.Screen.LineBreak();
    dos::ActiveConsole().Finish(s.Display.Screen);
    s.End.ScreenOnStandardError = dos::ActiveConsole().FinalScreenOnStandardError();
  } catch (const std::exception& failure) {
    late_failure = failure.what();
  } catch (...) {
    late_failure = "unexpected failure while ending the run";
  }

  // The error comes last, after the warnings, so that the last line of a log says why.
  for (const std::string& warning : s.End.Warnings) SayOnStandardError(warning);
  if (!s.End.ExitReason.empty()) SayOnStandardError(s.End.ExitReason);
  // A failure the error trap has told already is not told twice.
  if (!late_failure.empty() && s.End.ExitReason.find(late_failure) == std::string::npos) {
    if (s.End.ListInPlace) {
      SayOnStandardError(std::string(kListWrittenBut) + late_failure);
    } else {
      SayOnStandardError(late_failure);
      if (s.End.ExitStatus == kStatusListWritten) s.End.ExitStatus = kStatusErrorTrap;
    }
  }
  throw ProgramExit{s.End.ExitStatus};
}

}  // namespace natalgen
