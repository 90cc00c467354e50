#include "records/progress_display.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "records/record_selection.h"
#include "screen/screen_notes.h"

namespace natalgen {

namespace {

constexpr int kLabelColumn = 12;
constexpr int kFileRow = 8;
constexpr std::size_t kFieldRoom = kProgressInsideEdge - kProgressValueColumn + 1;

// Writes text at the cursor, cut at the frame's inside edge.
void WriteInside(ProgramState& s, std::string_view text) {
  const int room = std::max(0, kProgressInsideEdge - s.Display.Screen.CursorColumn() + 1);
  s.Display.Screen.Write(text.substr(0, static_cast<std::size_t>(room)));
}

// Notes a value for its field, as the screen would take it: cut at the frame's inside edge,
// then padding blanks as far as the edge.
void NoteField(ProgramState& s, ProgressField field, std::string_view text, std::int64_t padding) {
  ProgressNote& note = s.Display.ProgressNotes[field];
  const std::size_t size = std::min(text.size(), kFieldRoom);
  const std::size_t blanks =
      std::min(static_cast<std::size_t>(std::max<std::int64_t>(padding, 0)), kFieldRoom - size);
  // A shorter value leaves the end of a longer one on the screen: that one goes in first.
  if (note.pending && size + blanks < note.count) PutProgressNote(s, field);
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

}  // namespace

void ShowProgressLabels(ProgramState& s) {
  ShowLabel(s, kFileRow, "Reading data from ");
  WriteInside(s, s.Install.UserFilePath);
  ShowLabel(s, kProgressRows[kRecordField], "Record No: ");
  ShowLabel(s, kProgressRows[kNameField], "User name: ");
  ShowLabel(s, kProgressRows[kTownField], " Location: ");
  if (s.Config.AliasMode != AliasUse::kNone)
    ShowLabel(s, kProgressRows[kAliasField], "    Alias: ");
  ShowLabel(s, kProgressRows[kBirthdayField], " Birthday: ");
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
void NoteUserTown(ProgramState& s) {
  NoteField(s, kTownField, s.Record.UserTown, kProgressInsideEdge);
}

void NoteUserAlias(ProgramState& s) {
  constexpr auto kAliasColumns = static_cast<std::size_t>(kLongestAlias);
  const std::string_view alias = std::string_view(s.Record.UserAlias).substr(0, kAliasColumns);
  NoteField(s, kAliasField, alias, kLongestAlias - static_cast<std::int64_t>(alias.size()));
}

void NoteBirthday(ProgramState& s) { NoteField(s, kBirthdayField, s.Record.BirthdayText, 0); }

}  // namespace natalgen
