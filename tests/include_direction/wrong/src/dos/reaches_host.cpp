// A DOS rule that reaches into the host.
#include "host/posix/read_ahead.h"
