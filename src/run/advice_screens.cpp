/*
 * Puts a fixed set of text lines on the screen one by one, waits, restores plain colours and ends
 * the run with a status that tells which thing was missing.
 */
#include "run/advice_screens.h"

#include <initializer_list>
#include <string_view>

#include "screen/exit_program.h"
#include "screen/frame.h"
#include "screen/message_line.h"
#include "state/exit_status.h"

namespace natalgen {

namespace {

struct AdviceLine {
  int row;
  std::string_view text;
};

// Each line passes through the one shared MessageLine, so it must be shown before the next
// replaces it.
[[noreturn]] void ShowAdviceScreen(ProgramState& s, std::initializer_list<AdviceLine> lines) {
  for (const AdviceLine& line : lines) {
    s.Display.MessageLine = line.text;
    s.Display.Screen.MoveToRow(line.row);
    ShowMessageLine(s);
  }
  s.Display.WaitSeconds = 3;
  TimedWait(s);
  // Must come before ExitProgram, which does not return.
  SetPlainColours(s);
  ExitProgram(s);
}

}  // namespace

[[noreturn]] void InstructionScreen(ProgramState& s) {
  // Set first, since nothing after ShowAdviceScreen runs.
  s.End.ExitStatus = kStatusNoOutputDirectory;
  // Row 13 is skipped to set the configuration file apart as the second choice.
  ShowAdviceScreen(s, {{10, "You MUST indicate the DRIVE and PATH for the"},
                       {11, "TODAY.BIR file on the COMMAND LINE when starting"},
                       {12, "NATALGEN -- example:    >NATALGEN C:\\TODAY\\"},
                       {14, "or you may provide a configuration file for"},
                       {15, "NATALGEN.  See the DOC file for details."}});
}

[[noreturn]] void MissingUserFileScreen(ProgramState& s) {
  s.End.ExitStatus = kStatusNoUserFile;
  ShowAdviceScreen(s, {{10, "Unable to locate USERFILE.DAT."},
                       {12, "You must run NATALGEN in the directory where the USER"},
                       {14, "data file is located for Wildcat! version 2.x"}});
}

}  // namespace natalgen
