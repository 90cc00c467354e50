/*
 * Checks how bytes of code page 437 become terminal text and how their case is changed. Two tests
 * compare chosen bytes with the glyph expected in UTF-8 and outside it, and one runs over all 256
 * bytes in both modes. The case test works out each letter's partner from the Unicode values, then
 * holds the conversions and the size of the pair table against the result.
 */
#include "dos/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace natalgen::dos {
namespace {

TEST(TerminalGlyph, ShowsCodePage437AsUnicodeInUtf8) {
  struct Case {
    int byte;
    std::string utf8;
  };
  for (const Case& c :
       {Case{'A', "A"},     Case{' ', " "}, Case{0, " "},   Case{1, "☺"},   Case{7, "•"},
        Case{10, "◙"},      Case{13, "♪"},  Case{27, "←"},  Case{127, "⌂"}, Case{130, "é"},
        Case{154, "Ü"},     Case{201, "╔"}, Case{187, "╗"}, Case{200, "╚"}, Case{188, "╝"},
        Case{205, "═"},     Case{186, "║"}, Case{204, "╠"}, Case{185, "╣"}, Case{225, "ß"},
        Case{255, "\u00A0"}}) {
    EXPECT_EQ(TerminalGlyph(static_cast<std::uint8_t>(c.byte), true), c.utf8) << c.byte;
  }
}

TEST(TerminalGlyph, NoByteComesOutAsAControlCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string_view utf8 = TerminalGlyph(static_cast<std::uint8_t>(byte), true);
    ASSERT_FALSE(utf8.empty());
    // Unsigned, because the lead byte of a longer sequence is 0x80 or more and would be negative
    // in a signed char.
    const auto lead = static_cast<unsigned char>(utf8[0]);
    EXPECT_TRUE(lead >= 0x20 && lead != 0x7F) << byte;
    const std::string_view ascii = TerminalGlyph(static_cast<std::uint8_t>(byte), false);
    ASSERT_EQ(ascii.size(), 1u) << byte;
    EXPECT_TRUE(ascii[0] >= 0x20 && ascii[0] < 0x7F) << byte;
  }
}

TEST(TerminalGlyph, OutsideUtf8BoxesBecomeAsciiAndTheRestAQuestionMark) {
  struct Case {
    int byte;
    char ascii;
  };
  // Byte 0 is expected as a question mark here, but as a blank in UTF-8.
  for (const Case& c :
       {Case{'A', 'A'}, Case{'~', '~'}, Case{201, '+'}, Case{187, '+'}, Case{200, '+'},
        Case{188, '+'}, Case{204, '+'}, Case{185, '+'}, Case{205, '='}, Case{186, '|'},
        Case{196, '-'}, Case{179, '|'}, Case{197, '+'}, Case{130, '?'}, Case{176, '?'},
        Case{219, '?'}, Case{27, '?'},  Case{0, '?'},   Case{127, '?'}, Case{255, '?'}}) {
    EXPECT_EQ(TerminalGlyph(static_cast<std::uint8_t>(c.byte), false), std::string(1, c.ascii))
        << c.byte;
  }
}

// The code page's letters of two forms are exactly the Latin-1 small letters whose capital
// the code page also holds (U+00E0 to U+00FE, the capital 0x20 below, but the sign U+00F7),
// and beside them only A-Z change.
TEST(Cp437Case, PairsEveryLetterWhoseOtherFormTheCodePageHolds) {
  // Looks a code up backwards; -1 says that the code page lacks the character, and the letter is
  // then expected to stay as it is.
  const auto byte_of = [](char16_t code) {
    for (int byte = 0; byte < 256; ++byte) {
      if (Cp437Unicode(static_cast<std::uint8_t>(byte)) == code) return byte;
    }
    return -1;
  };
  int pairs = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const char16_t code = Cp437Unicode(static_cast<std::uint8_t>(byte));
    int capital = -1;
    if (byte >= 'a' && byte <= 'z') capital = byte - 0x20;
    // Byte 130 is U+00E9, so its capital is whichever byte stands for U+00C9.
    if (byte >= 0x80 && code >= 0xE0 && code <= 0xFE && code != 0xF7)
      capital = byte_of(code - 0x20);
    int small = -1;
    if (byte >= 'A' && byte <= 'Z') small = byte + 0x20;
    // U+00DF, the sharp s, lies between this range and the one for small letters, so it is
    // expected unchanged both ways.
    if (byte >= 0x80 && code >= 0xC0 && code <= 0xDE && code != 0xD7) small = byte_of(code + 0x20);
    EXPECT_EQ(static_cast<unsigned char>(Cp437Upper(c)), capital < 0 ? byte : capital) << byte;
    EXPECT_EQ(static_cast<unsigned char>(Cp437Lower(c)), small < 0 ? byte : small) << byte;
    // Counted from the small letter only, so that a pair counts once.
    if (byte >= 0x80 && capital >= 0) ++pairs;
  }
  EXPECT_EQ(pairs, static_cast<int>(kCp437CasePairs.size()));
}

}  // namespace
}  // namespace natalgen::dos
