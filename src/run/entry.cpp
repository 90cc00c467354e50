#include "run/entry.h"

#include <cstdlib>
#include <iostream>

#include "dos/drive_map.h"
#include "run/command_tail.h"
#include "run/exit_status.h"
#include "run/program_state.h"
#include "run/run_flow.h"
#include "run/usage.h"
#include "screen/standard_error.h"

namespace natalgen {

int NatalgenMain(const std::vector<std::string>& arguments, const Host& host) {
  int status = 0;
  if (HandleInformationRequest(arguments, std::cout, status)) return status;

  // A broken drive map is told before anything is drawn.
  dos::DriveMap drives;
  std::string problem;
  if (!dos::ParseDriveMap(std::getenv("NATALGEN_DRIVES"), host.drives, drives, problem)) {
    SayOnStandardError("NATALGEN_DRIVES: " + problem);
    return kStatusConfiguration;
  }
  dos::UseDriveMap(drives);
  host.install_console();

  ProgramState s;
  s.CommandTail = MakeCommandTail(arguments);
  const int exit_status = RunNatalgen(s);
  for (const std::string& warning : s.Warnings) SayOnStandardError(warning);
  return exit_status;
}

}  // namespace natalgen
