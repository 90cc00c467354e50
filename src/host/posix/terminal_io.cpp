/*
 * Queries and writes standard output directly through its descriptor, keeping no state, so each
 * call reflects the terminal as it is then.
 */
#include "host/posix/terminal_io.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "host/posix/descriptor_io.h"

namespace natalgen::host {

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool StandardErrorIsTheSameTerminal() {
  struct stat out {};
  struct stat err {};
  // st_rdev identifies the device itself, so separately opened descriptors still match; it means
  // something only for device files, hence the S_ISCHR checks.
  return isatty(STDERR_FILENO) == 1 && fstat(STDOUT_FILENO, &out) == 0 &&
         fstat(STDERR_FILENO, &err) == 0 && S_ISCHR(out.st_mode) && S_ISCHR(err.st_mode) &&
         out.st_rdev == err.st_rdev;
}

void TerminalSize(int& rows, int& columns) {
  winsize size{};
  // Zeros make VisibleSize fall back to the screen model's own size.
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
