/*
 * Answers from the active console, setting just the row count and the flags.
 */
#include "dos/video_query.h"

#include <algorithm>

#include "dos/console.h"

namespace natalgen::dos {

void VideoQuery(std::int16_t&, std::int16_t&, std::int16_t& VideoRows, std::int16_t&,
                std::int16_t& VideoFlags) {
  Console& console = ActiveConsole();
  // Clamped before the cast, so a count above 32767 cannot turn negative.
  VideoRows = static_cast<std::int16_t>(std::clamp(console.DisplayRows(), 0, 32767));
  VideoFlags = console.ColourDisplay() ? 0x80 : 0;
}

}  // namespace natalgen::dos
