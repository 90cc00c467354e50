// A run routine that calls the host API itself.
#include <unistd.h>

#include <vector>
