// The POSIX program: ties the POSIX host to the run.
#include <string>
#include <vector>

#include "host/posix/drive_defaults.h"
#include "host/posix/process_start.h"
#include "host/posix/terminal_console.h"
#include "run/entry.h"

int main(int argc, char** argv) {
  natalgen::dos::TakeProcessSignals();
  const natalgen::Host host{natalgen::dos::PosixDriveDefaults(),
                            natalgen::dos::InstallTerminalConsole,
                            natalgen::dos::OpenClosedStandardDescriptors};
  return natalgen::NatalgenMain(std::vector<std::string>(argv + 1, argv + argc), host);
}
