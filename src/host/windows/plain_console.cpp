// The plain-text console's output on the Windows host.
#include "dos/plain_console.h"

#include <windows.h>

#include <stdexcept>

#include "host/windows/host_errors.h"

namespace natalgen::dos {

// Plain UTF-8 with CR LF, as Windows programs read text.
void WritePlainText(std::string_view text) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  if (!text.empty() &&
      (!WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
       written != text.size())) {
    throw std::runtime_error("cannot write to standard output: " + host::ReasonOf(GetLastError()));
  }
}

}  // namespace natalgen::dos
