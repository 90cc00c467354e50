#pragma once
// The plain text rules that DOS applies to names, settings and the command tail: only the
// 26 unaccented letters change case and only the blank counts as a blank. Every other
// byte, tabs and the letters of code page 437 included, stays as it is.

#include <string>
#include <string_view>

namespace natalgen::dos {

// A-Z or a-z, in a narrow or a wide text.
template <typename Char>
constexpr bool IsAsciiLetter(Char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// In place: a-z become A-Z.
void ToUpperAscii(std::string& text);

// The byte's two hex digits, in lower case, after out.
void AppendHexDigits(std::string& out, unsigned char byte);

// The text without the blanks at its start, or at its end (a view into text).
std::string_view WithoutLeadingBlanks(std::string_view text);
std::string_view WithoutTrailingBlanks(std::string_view text);

}  // namespace natalgen::dos
