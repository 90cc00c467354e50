#include "dos/text_routines.h"

#include <array>

#include "dos/ascii_text.h"

namespace natalgen::dos {

namespace {

void ReplaceByte(std::string& text, char search, char replacement) {
  for (char& byte : text) {
    if (byte == search) byte = replacement;
  }
}

char LowByte(std::int16_t code) { return static_cast<char>(code & 0xFF); }

}  // namespace

void CharReplace(std::string& Text, std::string& Search, std::string& Replacement) {
  if (Search.empty()) return;
  ReplaceByte(Text, Search.front(), Replacement.empty() ? '\0' : Replacement.front());
}

void CodeReplace(std::string& Text, std::int16_t& SearchCode, std::int16_t& ReplacementCode) {
  ReplaceByte(Text, LowByte(SearchCode), LowByte(ReplacementCode));
}

void NameCase(std::string& Text) { NameCase(std::span<char>(Text)); }

namespace {

// Only a to z and A to Z change; a blank or an apostrophe starts the next word. One
// table instead of tests, because every name and town of the user file passes through
// here: table[place + byte] is the byte cased for its place in the word (place 0 at a
// word's start, 256 inside one) and, above the low byte, the place of the next byte.
using CasingTable = std::array<std::uint16_t, 512>;

constexpr CasingTable MakeCasingTable(bool comma_as_blank) {
  CasingTable table{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    const char c = comma_as_blank && byte == ',' ? ' ' : static_cast<char>(byte);
    const std::uint16_t next_place = c == ' ' || c == '\'' ? 0 : 256;
    table[byte] =
        static_cast<std::uint16_t>(next_place | static_cast<unsigned char>(UpperAscii(c)));
    table[256 + byte] =
        static_cast<std::uint16_t>(next_place | static_cast<unsigned char>(LowerAscii(c)));
  }
  return table;
}

constexpr CasingTable kNameCasing = MakeCasingTable(false);
constexpr CasingTable kCommaAsBlankCasing = MakeCasingTable(true);

void CaseWith(const CasingTable& table, std::span<char> text) {
  std::size_t place = 0;
  for (char& character : text) {
    const std::uint16_t cased = table[place + static_cast<unsigned char>(character)];
    character = static_cast<char>(cased & 0xFF);
    place = cased & 0x100;
  }
}

}  // namespace

void NameCase(std::span<char> text) { CaseWith(kNameCasing, text); }

void NameCaseCommasAsBlanks(std::span<char> text) { CaseWith(kCommaAsBlankCasing, text); }

}  // namespace natalgen::dos
