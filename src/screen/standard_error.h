#pragma once
// The program's lines on standard error. Their text is built in part from files, file names
// and the environment, so every line goes out through here with its control characters
// shown escaped: nothing a board's files hold can move the cursor, retitle a window or
// clear the screen of whoever reads the log.

#include <string>
#include <string_view>

namespace natalgen {

// The text with its control characters written as \xNN, in lower-case hex, one escape a
// byte. As UTF-8 text, the controls are the code points U+0000-U+001F, U+007F and
// U+0080-U+009F, and so are the bytes that are not well-formed UTF-8; a letter such as
// U+00D6 stays. Otherwise the controls are the bytes 0x00-0x1F, 0x7F and 0x80-0x9F, which a
// Latin-1 terminal takes as controls too, and a UTF-8 character one of whose bytes is a
// control is escaped whole, so that no half character is left behind.
std::string EscapeControlBytes(std::string_view text, bool utf8);

// As above, in the encoding of the program's messages on this host.
std::string EscapeControlBytes(std::string_view text);

// Writes "natalgen: ", the message with its control characters escaped, and a line break to
// standard error, in one piece.
void SayOnStandardError(std::string_view message);

}  // namespace natalgen
