#pragma once
// The video query: how many text rows the display shows (0 when it cannot tell) and,
// in bit 0x80 of VideoFlags, whether it is a colour display.

#include <cstdint>

namespace natalgen::dos {

// Asks the active console. The video mode, column count and adapter memory words are
// never read by the program and are left as they are.
void VideoQuery(std::int16_t& VideoMode, std::int16_t& Columns, std::int16_t& VideoRows,
                std::int16_t& AdapterMemory, std::int16_t& VideoFlags);

}  // namespace natalgen::dos
