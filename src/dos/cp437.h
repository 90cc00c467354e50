#pragma once
// How a code page 437 byte reaches a terminal: as its Unicode character in UTF-8, or,
// where the terminal's locale is not UTF-8, as a plain ASCII stand-in. Control bytes
// come out as their printed glyphs (or '?'), never as themselves.

#include <array>
#include <cstdint>
#include <string_view>

namespace natalgen::dos {

std::string_view TerminalGlyph(std::uint8_t byte, bool utf8);

// The Unicode character a code page 437 byte shows as (control bytes as their glyphs).
char16_t Cp437Unicode(std::uint8_t byte);

// The letters of code page 437 beyond ASCII that have both a capital and a small form
// (Ç, Ü, É, Ä, Å, Æ, Ö, Ñ). The other accented letters have one form only and keep it.
struct Cp437CasePair {
  std::uint8_t capital;
  std::uint8_t small;
};
inline constexpr std::array<Cp437CasePair, 8> kCp437CasePairs{{
    {0x80, 0x87},
    {0x9A, 0x81},
    {0x90, 0x82},
    {0x8E, 0x84},
    {0x8F, 0x86},
    {0x92, 0x91},
    {0x99, 0x94},
    {0xA5, 0xA4},
}};

// A letter in capitals or in small letters: A-Z, a-z and the pairs above; every other
// byte stays as it is.
char Cp437Upper(char byte);
char Cp437Lower(char byte);

}  // namespace natalgen::dos
