// The POSIX program: ties the POSIX host to the run.
#include <string>
#include <vector>

#include "host/posix/process_start.h"
#include "run/entry.h"

int main(int argc, char** argv) {
  natalgen::host::TakeProcessSignals();
  return natalgen::NatalgenMain(std::vector<std::string>(argv + 1, argv + argc));
}
