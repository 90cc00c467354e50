#include "run/run_flow.h"

namespace natalgen {

int RunNatalgen(ProgramState&) { return 0; }

}  // namespace natalgen
