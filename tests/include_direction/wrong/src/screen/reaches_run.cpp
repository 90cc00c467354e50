// A screen routine that reaches a run header other than the shared state.
#include "run/program_state.h"
#include "run/run_flow.h"
