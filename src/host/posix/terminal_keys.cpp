#include "host/posix/terminal_keys.h"

namespace natalgen::host {

namespace {

constexpr char kEscape = '\x1b';

// Control sequence: ESC [ parameters and intermediates, ended by a byte from @ to ~.
// The Linux console's F1-F5 are ESC [ [ and a letter.
std::size_t ControlSequenceLength(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes[2] == '[') return bytes.size() >= 4 ? 4 : 0;
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x40 && byte <= 0x7E) return i + 1;
  }
  return 0;
}

std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

}  // namespace

std::size_t KeyLength(std::string_view bytes) {
  if (bytes[0] != kEscape) {
    const std::size_t length = Utf8Length(static_cast<unsigned char>(bytes[0]));
    return bytes.size() >= length ? length : 0;
  }
  if (bytes.size() < 2) return 0;  // ESC alone, unless more follows at once
  if (bytes[1] == '[') return ControlSequenceLength(bytes);
  if (bytes[1] == 'O') return bytes.size() >= 3 ? 3 : 0;
  return 2;  // Alt and a key
}

}  // namespace natalgen::host
