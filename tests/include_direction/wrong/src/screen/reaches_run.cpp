// A screen routine that reaches up into the run stage.
#include "run/run_flow.h"
#include "state/program_state.h"
