#include "dos/ascii_text.h"

namespace natalgen::dos {

void ToUpperAscii(std::string& text) {
  for (char& c : text) c = UpperAscii(c);
}

void AppendHexDigits(std::string& out, unsigned char byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

// Plain loops: every town passes through these, and the general search for any of a set of
// characters costs many times as much for the one blank.
std::string_view WithoutLeadingBlanks(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return text.substr(first);
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

}  // namespace natalgen::dos
