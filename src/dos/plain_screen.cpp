/*
 * Builds one line of text from each screen row, dropping frame glyphs and outer blanks before any
 * glyph is converted. Rows and columns count from 1.
 */
#include "dos/plain_screen.h"

#include <cstdint>
#include <string_view>

#include "dos/ascii_text.h"
#include "dos/cp437.h"
#include "dos/frame_glyphs.h"

namespace natalgen::dos {

std::string PlainTextScreen(const TextScreen& screen, bool utf8) {
  std::string text;
  for (int row = 1; row <= screen.Rows(); ++row) {
    std::string kept;
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const std::uint8_t glyph = screen.At(row, column).glyph;
      if (!IsFrameGlyph(glyph)) kept += static_cast<char>(glyph);
    }
    const std::string_view shown = WithoutTrailingBlanks(WithoutLeadingBlanks(kept));
    // A row of only frame and blanks leaves no empty line behind.
    if (shown.empty()) continue;
    for (const char glyph : shown) text += TerminalGlyph(static_cast<std::uint8_t>(glyph), utf8);
    text += '\n';
  }
  return text;
}

}  // namespace natalgen::dos
