/*
 * Takes one run from start-up to its exit status. The stages share a single ProgramState and pass
 * nothing else to each other, so their order matters. No ending comes back as a return value:
 * ExitProgram throws ProgramExit, and RunNatalgen turns that into the status.
 */
#include "run/run_flow.h"

#include <exception>
#include <new>
#include <string>

#include "dos/directory_queries.h"
#include "dos/file_services.h"
#include "dos/host_directory.h"
#include "dos/text_file.h"
#include "records/record_loop.h"
#include "run/configuration.h"
#include "run/installation_discovery.h"
#include "run/version.h"
#include "screen/error_screens.h"
#include "screen/exit_program.h"
#include "screen/frame.h"
#include "state/exit_status.h"

namespace natalgen {

namespace {

void StartUp(ProgramState& s) {
  dos::ForgetHostListings();
  s.Start.ErrorLogName = "NATALGEN.ERR";
  dos::DosVersionQuery(s.Start.DosVersion);
  // 299 still gets kNoSharingModes; 300 is the first value that gets kSharingModes.
  s.Start.ShareMode = s.Start.DosVersion > 299 ? dos::kSharingModes : dos::kNoSharingModes;
  ClearScreen(s);
}

void ShowFramedScreen(ProgramState& s) {
  s.Start.BannerLine1 =
      " NATALGEN, version " + std::string(kVersion) + ", for use with Wildcat! 3.x & 2.x ";
  s.Start.BannerLine2 = " The birthday list of a bulletin board, rebuilt for today's hosts ";
  s.Start.BannerLine3 = " Free for every sysop to use and pass on ";
  // The banner lines must be set by now, since DrawFrame skips empty ones. It also leaves its own
  // colours behind, so the text colours come after it: 15 on 0 becomes 14 on 1 when VideoFlags has
  // bit 0x80, else stays.
  DrawFrame(s);
  s.Display.TextForeground = 15;
  s.Display.TextBackground = 0;
  ApplyColours(s);
}

[[noreturn]] void RunStages(ProgramState& s) {
  ShowFramedScreen(s);
  FindMakewild(s);
  ReadConfiguration(s);
  ChooseUserFile(s);
  RunRecordLoop(s);
}

}  // namespace

int RunNatalgen(ProgramState& s) {
  StartUp(s);
  // Two levels are needed: the traps below throw ProgramExit out of a handler, which only an
  // enclosing try can catch.
  try {
    // The error trap: every failure that no caller tests for ends here, from now until
    // ExitProgram begins. ExitProgram itself ends the run by throwing ProgramExit.
    try {
      RunStages(s);
    } catch (const ProgramExit&) {
      // Without this clause the catch-all below would report an ordinary ending as an unexpected
      // failure.
      throw;
    } catch (const dos::TextFileError& failure) {
      FileErrorTrap(s, failure);
    } catch (const std::bad_alloc&) {
      ErrorTrap(s, kStatusErrorTrap, "out of memory");
    } catch (const std::exception& failure) {
      ErrorTrap(s, kStatusErrorTrap, std::string("unexpected failure: ") + failure.what());
    } catch (...) {
      ErrorTrap(s, kStatusErrorTrap, "unexpected failure");
    }
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace natalgen
