#include "screen/screen_notes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace natalgen {

namespace {

constexpr std::size_t kFieldRoom = kProgressInsideEdge - kProgressValueColumn + 1;

using RecordNumberRoom = std::array<char, 32>;

// "000" to "999": a number is formatted a group of three digits at a time.
constexpr std::array<std::array<char, 3>, 1000> kDigitGroups = [] {
  std::array<std::array<char, 3>, 1000> groups{};
  for (std::size_t n = 0; n < groups.size(); ++n) {
    groups[n] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                 static_cast<char>('0' + n % 10)};
  }
  return groups;
}();

// The record number's text, "##,###": right-aligned in 6 columns, a comma between
// thousands, wider numbers in full; put together at the end of room, formatted once a
// drawing, so without a string of its own.
std::string_view FormatRecordNumber(std::int64_t number, RecordNumberRoom& room) {
  char* const end = room.data() + room.size();
  char* start = end;
  std::uint64_t rest = static_cast<std::uint64_t>(std::max<std::int64_t>(number, 0));
  for (; rest >= 1000; rest /= 1000) {
    start -= 3;
    std::copy_n(kDigitGroups[rest % 1000].data(), 3, start);
    *--start = ',';
  }
  do {
    *--start = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest > 0);
  while (end - start < 6) *--start = ' ';
  return std::string_view(start, static_cast<std::size_t>(end - start));
}

}  // namespace

// A field of the screen: it is rewritten for every record it is drawn for.
void PutProgressNote(ProgramState& s, ProgressField field) {
  ProgressNote& note = s.Display.ProgressNotes[field];
  s.Display.Screen.WriteField(kProgressRows[field], kProgressValueColumn, kProgressInsideEdge,
                              std::string_view(note.text.data(), note.size),
                              static_cast<std::size_t>(note.count - note.size));
  note.pending = false;
}

void TakeScreenNotes(ProgramState& s) {
  ProgressNote& number = s.Display.ProgressNotes[kRecordField];
  if (number.pending) {
    RecordNumberRoom room;
    const std::string_view text = FormatRecordNumber(s.Display.ProgressRecordNumber, room);
    number.size = static_cast<std::uint8_t>(std::min(text.size(), kFieldRoom));
    number.count = number.size;
    std::memcpy(number.text.data(), text.data(), number.size);
  }
  for (std::size_t field = 0; field < kProgressFields; ++field) {
    if (field != s.Display.LastProgressNote && s.Display.ProgressNotes[field].pending)
      PutProgressNote(s, static_cast<ProgressField>(field));
  }
  if (s.Display.ProgressNotes[s.Display.LastProgressNote].pending)
    PutProgressNote(s, static_cast<ProgressField>(s.Display.LastProgressNote));
}

}  // namespace natalgen
