#include "dos/text_routines.h"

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

void NameCase(std::span<char> text) {
  // Only a to z and A to Z change; a blank or an apostrophe starts the next word. Tables
  // instead of tests, because every name and town of the user file passes through here.
  struct Tables {
    unsigned char upper[256];
    unsigned char lower[256];
    bool separator[256];
  };
  static constexpr Tables kTables = [] {
    Tables t{};
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      t.upper[byte] = static_cast<unsigned char>(UpperAscii(c));
      t.lower[byte] = static_cast<unsigned char>(LowerAscii(c));
      t.separator[byte] = byte == ' ' || byte == '\'';
    }
    return t;
  }();
  bool word_start = true;
  for (char& character : text) {
    const auto byte = static_cast<unsigned char>(character);
    character = static_cast<char>(word_start ? kTables.upper[byte] : kTables.lower[byte]);
    word_start = kTables.separator[byte];
  }
}

}  // namespace natalgen::dos
