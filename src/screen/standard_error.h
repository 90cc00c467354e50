#pragma once
// The program's lines on standard error. Their text is built in part from files, file names
// and the environment, so every line goes out through here with its control bytes shown
// escaped: nothing a board's files hold can move the cursor, retitle a window or clear the
// screen of whoever reads the log.

#include <string>
#include <string_view>

namespace natalgen {

// The text with each control byte (0x00-0x1F, 0x7F, and 0x80-0x9F, which a Latin-1
// terminal takes as controls too) written as \xNN, in lower-case hex; every other byte
// stays. A UTF-8 character one of whose bytes is escaped is escaped whole, so that no half
// character is left behind.
std::string EscapeControlBytes(std::string_view text);

// Writes "natalgen: ", the message with its control bytes escaped, and a line break to
// standard error, in one piece.
void SayOnStandardError(std::string_view message);

}  // namespace natalgen
