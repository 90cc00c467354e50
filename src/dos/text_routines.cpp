#include "dos/text_routines.h"

namespace natalgen::dos {

namespace {

void ReplaceByte(std::string& Text, char search, char replacement) {
  for (char& byte : Text) {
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

void NameCase(std::string& Text) {
  bool word_start = true;
  for (char& byte : Text) {
    if (byte == ' ' || byte == '\'') {
      word_start = true;
    } else if (word_start) {
      word_start = false;
      if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
    } else if (byte >= 'A' && byte <= 'Z') {
      byte = static_cast<char>(byte - 'A' + 'a');
    }
  }
}

}  // namespace natalgen::dos
