#include "host/posix/terminal_io.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "host/posix/descriptor_io.h"

namespace natalgen::host {

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void TerminalSize(int& rows, int& columns) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = winsize{};
  rows = size.ws_row;
  columns = size.ws_col;
}

void WriteToStandardOutput(std::string_view bytes) {
  if (const int error = WriteAll(STDOUT_FILENO, bytes, WhenFull::kWaitForReader)) {
    throw std::system_error(error, std::generic_category(), "cannot write to standard output");
  }
}

}  // namespace natalgen::host
