// The encoding of the Windows console's text.
#include "dos/text_locale.h"

#include <windows.h>

namespace natalgen::dos {

// Text for a file or a pipe goes out in UTF-8, as the final screen does; a console shows
// UTF-8 only when its output code page is UTF-8.
bool LocaleUsesUtf8() {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return true;
  return GetConsoleOutputCP() == CP_UTF8;
}

bool MessagesInUtf8() { return true; }

}  // namespace natalgen::dos
