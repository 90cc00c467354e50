// A DOS rule that reaches into the host.
#include "host/posix/handle_table.h"
