// The plain-text console's output on the POSIX host.
#include "dos/plain_console.h"

#include "host/posix/terminal_io.h"

namespace natalgen::dos {

void WritePlainText(std::string_view text) { host::WriteToStandardOutput(text); }

}  // namespace natalgen::dos
