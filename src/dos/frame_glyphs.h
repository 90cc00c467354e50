#pragma once
// The code page 437 double-line box glyphs the screen's frame is drawn with, kept here so
// that the frame and the plain-text screen, which leaves the frame out, agree on them.

#include <cstdint>
#include <string_view>

namespace natalgen::dos {

inline constexpr char kFrameTopLeft = '\xC9';
inline constexpr char kFrameTopRight = '\xBB';
inline constexpr char kFrameBottomLeft = '\xC8';
inline constexpr char kFrameBottomRight = '\xBC';
inline constexpr char kFrameHorizontal = '\xCD';
inline constexpr char kFrameVertical = '\xBA';
inline constexpr char kFrameSeparatorLeft = '\xCC';
inline constexpr char kFrameSeparatorRight = '\xB9';

constexpr bool IsFrameGlyph(std::uint8_t glyph) {
  constexpr char kGlyphs[] = {kFrameTopLeft,       kFrameTopRight,      kFrameBottomLeft,
                              kFrameBottomRight,   kFrameHorizontal,    kFrameVertical,
                              kFrameSeparatorLeft, kFrameSeparatorRight};
  return std::string_view(kGlyphs, sizeof kGlyphs).find(static_cast<char>(glyph)) !=
         std::string_view::npos;
}

}  // namespace natalgen::dos
