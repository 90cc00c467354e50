#include "dos/cp437.h"

#include <array>
#include <string>

namespace natalgen::dos {

namespace {

// The printed glyph of every code page 437 byte; the ASCII range 32-126 is itself.
// clang-format off
constexpr std::array<char16_t, 32> kLowGlyphs{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
// Sits between the two arrays, which cover 0-31 and 128-255.
constexpr char16_t kHouse = 0x2302;  // byte 7F
constexpr std::array<char16_t, 128> kHighGlyphs{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};
// clang-format on

char16_t UnicodeOf(int byte) {
  // Expects 0 to 255; nothing here checks the range. Byte 0x80 takes entry 0 of the high table,
  // 0x00C7.
  if (byte < 32) return kLowGlyphs[static_cast<std::size_t>(byte)];
  if (byte == 127) return kHouse;
  if (byte < 128) return static_cast<char16_t>(byte);
  return kHighGlyphs[static_cast<std::size_t>(byte - 128)];
}

// Three bytes are enough for a char16_t, and the glyph tables hold no surrogates. For example,
// 0x00C7 becomes C3 87 and 0x2550 becomes E2 95 90.
std::string Utf8(char16_t code) {
  std::string text;
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  return text;
}

// The box-drawing glyphs keep their shape in ASCII; every other byte outside the
// printable ASCII range becomes '?'.
char AsciiStandIn(int byte) {
  if (byte >= 32 && byte < 127) return static_cast<char>(byte);
  // Control bytes get this far too, but their glyphs lie outside the box range and end as '?'.
  // That includes byte 0, which is a blank in UTF-8.
  const char16_t code = UnicodeOf(byte);
  if (code == 0x2550) return '=';
  if (code == 0x2500) return '-';
  if (code == 0x2502 || code == 0x2551) return '|';
  // Corners, tees and crossings, since the straight lines were taken above. Byte C9 (0x2554) gives
  // '+', while the full block DB (0x2588) lies past the range and gives '?'.
  if (code >= 0x2500 && code < 0x2580) return '+';
  return '?';
}

// Each byte's capital and small form.
struct CaseTables {
  std::array<char, 256> upper;
  std::array<char, 256> lower;
  constexpr CaseTables() : upper(), lower() {
    // Every byte starts as its own capital and small form, so those without a pair come back
    // unchanged.
    for (int byte = 0; byte < 256; ++byte) {
      upper[static_cast<std::size_t>(byte)] = static_cast<char>(byte);
      lower[static_cast<std::size_t>(byte)] = static_cast<char>(byte);
    }
    for (int letter = 'A'; letter <= 'Z'; ++letter) Pair(letter, letter - 'A' + 'a');
    for (const Cp437CasePair pair : kCp437CasePairs) Pair(pair.capital, pair.small);
  }
  // Sets only the two entries that change case. Pair(0x80, 0x87) makes lower[0x80] 0x87 and
  // upper[0x87] 0x80; upper[0x80] and lower[0x87] keep the identity set before, so the identity
  // loop has to run first.
  constexpr void Pair(int capital, int small) {
    lower[static_cast<std::size_t>(capital)] = static_cast<char>(small);
    upper[static_cast<std::size_t>(small)] = static_cast<char>(capital);
  }
};
constexpr CaseTables kCases;

// Strings rather than characters, because a UTF-8 glyph takes one to three bytes; the ASCII form
// is always one.
struct GlyphTables {
  std::array<std::string, 256> utf8;
  std::array<std::string, 256> ascii;
  GlyphTables() {
    for (int byte = 0; byte < 256; ++byte) {
      utf8[static_cast<std::size_t>(byte)] = Utf8(UnicodeOf(byte));
      ascii[static_cast<std::size_t>(byte)] = std::string(1, AsciiStandIn(byte));
    }
  }
};

}  // namespace

std::string_view TerminalGlyph(std::uint8_t byte, bool utf8) {
  // Function-local and static, so the returned views stay valid after the call and callers need
  // not copy them.
  static const GlyphTables tables;
  return utf8 ? tables.utf8[byte] : tables.ascii[byte];
}

char16_t Cp437Unicode(std::uint8_t byte) { return UnicodeOf(byte); }

// The cast matters where char is signed: byte 0x87 would otherwise be a negative index.
char Cp437Upper(char byte) { return kCases.upper[static_cast<unsigned char>(byte)]; }

char Cp437Lower(char byte) { return kCases.lower[static_cast<unsigned char>(byte)]; }

}  // namespace natalgen::dos
