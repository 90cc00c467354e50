#include "screen/standard_error.h"

#include <iostream>

namespace natalgen {

namespace {

bool IsControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F);
}

bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// The length of the well-formed UTF-8 character that starts at text[at], or 0 when none does.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
  }
  return length;
}

void AppendEscaped(std::string& out, unsigned char byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

}  // namespace

std::string EscapeControlBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    std::size_t length = Utf8Length(text, at);
    if (length == 0) {
      if (IsControl(byte)) {
        AppendEscaped(out, byte);
      } else {
        out += static_cast<char>(byte);
      }
      ++at;
      continue;
    }
    const std::string_view character = text.substr(at, length);
    bool escaped = false;
    for (const char c : character) escaped = escaped || IsControl(static_cast<unsigned char>(c));
    if (escaped) {
      for (const char c : character) AppendEscaped(out, static_cast<unsigned char>(c));
    } else {
      out += character;
    }
    at += length;
  }
  return out;
}

void SayOnStandardError(std::string_view message) {
  std::cerr << "natalgen: " + EscapeControlBytes(message) + '\n';
  std::cerr.flush();
}

}  // namespace natalgen
