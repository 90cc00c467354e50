#include "host/posix/terminal_io.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "host/posix/descriptor_io.h"

namespace natalgen::dos {

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void TerminalSize(int& rows, int& columns) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = winsize{};
  rows = size.ws_row;
  columns = size.ws_col;
}

bool LocaleUsesUtf8() {
  locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (environment == static_cast<locale_t>(0)) return false;
  const char* codeset = nl_langinfo_l(CODESET, environment);
  const bool utf8 =
      codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
  freelocale(environment);
  return utf8;
}

void WriteToStandardOutput(std::string_view bytes) {
  if (const int error = WriteAll(STDOUT_FILENO, bytes, WhenFull::kWaitForReader)) {
    throw std::system_error(error, std::generic_category(), "cannot write to standard output");
  }
}

}  // namespace natalgen::dos
