#include "screen/exit_program.h"

#include <exception>

#include "dos/console.h"
#include "dos/file_services.h"
#include "run/exit_status.h"
#include "screen/frame.h"
#include "screen/screen_notes.h"
#include "screen/standard_error.h"
#include "screen/text_files.h"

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
    s.Screen.LiftWindow();
    s.Screen.MoveTo(s.VideoRows, 79);
    SetPlainColours(s);
    s.Screen.LineBreak();
    dos::ActiveConsole().Finish(s.Screen);
  } catch (const std::exception& failure) {
    late_failure = failure.what();
  } catch (...) {
    late_failure = "unexpected failure while ending the run";
  }

  if (!s.ExitReason.empty()) SayOnStandardError(s.ExitReason);
  // A failure the error trap has told already is not told twice.
  if (!late_failure.empty() && s.ExitReason.find(late_failure) == std::string::npos) {
    if (s.ListInPlace) {
      SayOnStandardError(std::string(kListWrittenBut) + late_failure);
    } else {
      SayOnStandardError(late_failure);
      if (s.ExitStatus == kStatusListWritten) s.ExitStatus = kStatusErrorTrap;
    }
  }
  throw ProgramExit{s.ExitStatus};
}

}  // namespace natalgen
