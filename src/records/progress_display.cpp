#include "records/progress_display.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "records/record_selection.h"

namespace natalgen {

namespace {

constexpr int kLabelColumn = 12;
constexpr int kValueColumn = 23;
constexpr int kInsideEdge = 78;

constexpr int kFileRow = 8;
constexpr int kRecordRow = 10;
constexpr int kNameRow = 12;
constexpr int kTownRow = 14;
constexpr int kAliasRow = 16;
constexpr int kBirthdayRow = 18;

// Writes text at the cursor, cut at the frame's inside edge.
void WriteInside(ProgramState& s, std::string_view text) {
  const int room = std::max(0, kInsideEdge - s.Display.Screen.CursorColumn() + 1);
  s.Display.Screen.Write(text.substr(0, static_cast<std::size_t>(room)));
}

constexpr std::array<int, kProgressFields> kFieldRows = {kRecordRow, kNameRow, kTownRow, kAliasRow,
                                                         kBirthdayRow};
constexpr std::size_t kFieldRoom = kInsideEdge - kValueColumn + 1;

// Writes a field's value into the screen as a field of it: it is rewritten for every
// record it is drawn for.
void PutNote(ProgramState& s, ProgressField field) {
  ProgressNote& note = s.Display.ProgressNotes[field];
  s.Display.Screen.WriteField(kFieldRows[field], kValueColumn, kInsideEdge,
                              std::string_view(note.text.data(), note.size),
                              static_cast<std::size_t>(note.count - note.size));
  note.pending = false;
}

// Notes a value for its field, as the screen would take it: cut at the frame's inside edge,
// then padding blanks as far as the edge.
void NoteField(ProgramState& s, ProgressField field, std::string_view text, std::int64_t padding) {
  ProgressNote& note = s.Display.ProgressNotes[field];
  const std::size_t size = std::min(text.size(), kFieldRoom);
  const std::size_t blanks =
      std::min(static_cast<std::size_t>(std::max<std::int64_t>(padding, 0)), kFieldRoom - size);
  // A shorter value leaves the end of a longer one on the screen: that one goes in first.
  if (note.pending && size + blanks < note.count) PutNote(s, field);
  std::memcpy(note.text.data(), text.data(), size);
  note.size = static_cast<std::uint8_t>(size);
  note.count = static_cast<std::uint8_t>(size + blanks);
  note.pending = true;
  s.Display.LastProgressNote = field;
}

void ShowLabel(ProgramState& s, int row, std::string_view label) {
  s.Display.Screen.MoveTo(row, kLabelColumn);
  WriteInside(s, label);
}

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

// The record number's text, put together at the end of room; formatted once a drawing, so
// without a string of its own.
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

// Puts the noted values into the screen.
void PutProgressOnScreen(ProgramState& s) {
  ProgressNote& number = s.Display.ProgressNotes[kRecordField];
  if (number.pending) {
    RecordNumberRoom room;
    const std::string_view text = FormatRecordNumber(s.Display.ProgressRecordNumber, room);
    number.size = static_cast<std::uint8_t>(std::min(text.size(), kFieldRoom));
    number.count = number.size;
    std::memcpy(number.text.data(), text.data(), number.size);
  }
  // In their order on the screen, the last one given last, where it leaves the cursor.
  for (std::size_t field = 0; field < kProgressFields; ++field) {
    if (field != s.Display.LastProgressNote && s.Display.ProgressNotes[field].pending)
      PutNote(s, static_cast<ProgressField>(field));
  }
  if (s.Display.ProgressNotes[s.Display.LastProgressNote].pending)
    PutNote(s, static_cast<ProgressField>(s.Display.LastProgressNote));
}

}  // namespace

void ShowProgressLabels(ProgramState& s) {
  s.Display.PutNotesOnScreen = PutProgressOnScreen;
  ShowLabel(s, kFileRow, "Reading data from ");
  WriteInside(s, s.Install.UserFilePath);
  ShowLabel(s, kRecordRow, "Record No: ");
  ShowLabel(s, kNameRow, "User name: ");
  ShowLabel(s, kTownRow, " Location: ");
  if (s.Config.AliasMode != AliasUse::kNone) ShowLabel(s, kAliasRow, "    Alias: ");
  ShowLabel(s, kBirthdayRow, " Birthday: ");
}

void NoteRecordNumber(ProgramState& s) {
  // Formatted only when it goes into the screen.
  s.Display.ProgressRecordNumber = s.Access.RecordNumber;
  s.Display.ProgressNotes[kRecordField].pending = true;
  s.Display.LastProgressNote = kRecordField;
}

// Blanked to the longest name there is, so that a shorter one leaves nothing of the last.
void NoteUserName(ProgramState& s) {
  NoteField(s, kNameField, s.Record.UserName, kLongestName2x - s.Record.NameLength);
}

// Blanked to the frame: a town with its state can be longer than its length byte says
// ("Nyc" after "...Falls, ZZ" would leave ", ZZ" on the screen).
void NoteUserTown(ProgramState& s) { NoteField(s, kTownField, s.Record.UserTown, kInsideEdge); }

void NoteUserAlias(ProgramState& s) {
  constexpr auto kAliasColumns = static_cast<std::size_t>(kLongestAlias);
  const std::string_view alias = std::string_view(s.Record.UserAlias).substr(0, kAliasColumns);
  NoteField(s, kAliasField, alias, kLongestAlias - static_cast<std::int64_t>(alias.size()));
}

void NoteBirthday(ProgramState& s) { NoteField(s, kBirthdayField, s.Record.BirthdayText, 0); }

}  // namespace natalgen
