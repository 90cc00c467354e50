// The encoding of the Windows program's text.
#include "dos/text_locale.h"

namespace natalgen::dos {

// Text goes out in UTF-8: to a file or a pipe as it is, to a console through the console's
// Unicode call (host/windows/console_streams.h), whatever its code page.
bool LocaleUsesUtf8() { return true; }

bool MessagesInUtf8() { return true; }

}  // namespace natalgen::dos
