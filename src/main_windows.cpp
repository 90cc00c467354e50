// The Windows program: ties the Windows host to the run.
#include <string>
#include <vector>

#include "host/windows/command_line.h"
#include "host/windows/drive_defaults.h"
#include "host/windows/process_start.h"
#include "host/windows/win32_console.h"
#include "run/entry.h"

int main() {
  const natalgen::Host host{natalgen::dos::WindowsDriveDefaults(),
                            natalgen::dos::InstallWin32Console,
                            natalgen::dos::OpenClosedStandardStreams};
  return natalgen::NatalgenMain(natalgen::dos::DosArguments(), host);
}
