#pragma once
// UTF-8 as host texts hold it (file names, the environment, system messages): which bytes
// form characters, and a text made Unicode whatever its bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace natalgen::dos {

// The length of the well-formed UTF-8 character that starts at text[at], or 0 when none does:
// no overlong forms, surrogates or code points past U+10FFFF.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at);

// Whether every byte of the text belongs to a well-formed UTF-8 character.
bool IsUtf8(std::string_view text);

// The code point in UTF-8.
void AppendUtf8(std::string& out, char32_t code_point);

// The text in UTF-8: its well-formed characters as they are, and each other byte as the
// code point of its value (0xE9 as U+00E9), so that nothing is lost or left invalid.
std::string BytesAsUnicode(std::string_view text);

}  // namespace natalgen::dos
