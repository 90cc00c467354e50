#pragma once
// The encoding the host's text goes out in.

namespace natalgen::dos {

// True when the locale of the environment (LC_ALL, LC_CTYPE, LANG) encodes in UTF-8. The
// program's own locale is left as it is.
bool LocaleUsesUtf8();

// True when the program's messages on standard error are UTF-8 text: as the environment's
// locale says on a POSIX host, always on Windows, whose messages are Unicode text.
bool MessagesInUtf8();

}  // namespace natalgen::dos
