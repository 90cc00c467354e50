// The Windows program: ties the Windows host to the run.
#include "host/windows/command_line.h"
#include "host/windows/console_streams.h"
#include "run/entry.h"

int main() {
  natalgen::host::WriteConsolesInUnicode();
  return natalgen::NatalgenMain(natalgen::host::DosArguments());
}
