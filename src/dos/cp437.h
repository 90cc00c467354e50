#pragma once
// How a code page 437 byte reaches a terminal: as its Unicode character in UTF-8, or,
// where the terminal's locale is not UTF-8, as a plain ASCII stand-in. Control bytes
// come out as their printed glyphs (or '?'), never as themselves.

#include <cstdint>
#include <string_view>

namespace natalgen::dos {

std::string_view TerminalGlyph(std::uint8_t byte, bool utf8);

// The Unicode character a code page 437 byte shows as (control bytes as their glyphs).
char16_t Cp437Unicode(std::uint8_t byte);

}  // namespace natalgen::dos
