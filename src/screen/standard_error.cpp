/*
 * Copies each character of a text or turns all its bytes into hex escapes, by a test that depends
 * on the output's encoding, before the line reaches standard error.
 */
#include "screen/standard_error.h"

#include <algorithm>
#include <iostream>

#include "dos/ascii_text.h"
#include "dos/text_locale.h"
#include "dos/utf8_text.h"

namespace natalgen {

namespace {

bool IsControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F);
}

// Whether the character, one byte or a well-formed UTF-8 sequence, is shown escaped.
bool IsEscaped(std::string_view character, bool utf8) {
  const auto lead = static_cast<unsigned char>(character[0]);
  if (!utf8) {
    // Ö in UTF-8 is C3 96: the byte 96 counts as a control here, so both bytes are escaped, as
    // \xc3\x96.
    for (const char c : character) {
      if (IsControl(static_cast<unsigned char>(c))) return true;
    }
    return false;
  }
  if (character.size() == 1) return lead >= 0x80 || IsControl(lead);
  // U+0080-U+009F, the C1 controls
  return lead == 0xC2 && static_cast<unsigned char>(character[1]) <= 0x9F;
}

void AppendEscaped(std::string& out, unsigned char byte) {
  out += "\\x";
  dos::AppendHexDigits(out, byte);
}

}  // namespace

std::string EscapeControlBytes(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    // A length of 0 is raised to 1, so the loop moves on even where no character is recognised.
    const std::size_t length = std::max<std::size_t>(dos::Utf8CharacterLength(text, at), 1);
    const std::string_view character = text.substr(at, length);
    if (IsEscaped(character, utf8)) {
      for (const char c : character) AppendEscaped(out, static_cast<unsigned char>(c));
    } else {
      out += character;
    }
    at += length;
  }
  return out;
}

std::string EscapeControlBytes(std::string_view text) {
  // Looked up at the first call and kept for the rest of the run.
  static const bool utf8 = dos::MessagesInUtf8();
  return EscapeControlBytes(text, utf8);
}

void SayOnStandardError(std::string_view message) {
  // The line break is added after escaping, since one inside the message becomes \x0a.
  std::cerr << "natalgen: " + EscapeControlBytes(message) + '\n';
  std::cerr.flush();
}

}  // namespace natalgen
