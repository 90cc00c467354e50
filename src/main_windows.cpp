// The Windows program: ties the Windows host to the run.
#include "host/windows/command_line.h"
#include "run/entry.h"

int main() { return natalgen::NatalgenMain(natalgen::host::DosArguments()); }
