#include "records/progress_display.h"

#include <algorithm>
#include <string_view>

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

constexpr std::string_view kBlanks =
    "                                                                                ";

// Writes text and then padding blanks at the cursor, as far as the frame's inside edge.
void WriteInside(ProgramState& s, std::string_view text, std::int64_t padding) {
  std::size_t room =
      static_cast<std::size_t>(std::max(0, kInsideEdge - s.Screen.CursorColumn() + 1));
  text = text.substr(0, std::min(text.size(), room));
  s.Screen.Write(text);
  room -= text.size();
  const std::size_t blanks = static_cast<std::size_t>(std::max<std::int64_t>(padding, 0));
  s.Screen.Write(kBlanks.substr(0, std::min(blanks, room)));
}

void ShowValue(ProgramState& s, int row, std::string_view text, std::int64_t padding) {
  s.Screen.MoveTo(row, kValueColumn);
  WriteInside(s, text, padding);
}

void ShowLabel(ProgramState& s, int row, std::string_view label) {
  s.Screen.MoveTo(row, kLabelColumn);
  WriteInside(s, label, 0);
}

}  // namespace

void ShowProgressLabels(ProgramState& s) {
  ShowLabel(s, kFileRow, "Reading data from ");
  WriteInside(s, s.UserFilePath, 0);
  ShowLabel(s, kRecordRow, "Record No: ");
  ShowLabel(s, kNameRow, "User name: ");
  ShowLabel(s, kTownRow, " Location: ");
  if (s.AliasMode != 0) ShowLabel(s, kAliasRow, "    Alias: ");
  ShowLabel(s, kBirthdayRow, " Birthday: ");
}

std::string RecordNumberText(std::int64_t number) {
  std::string text = std::to_string(number);
  for (std::ptrdiff_t at = std::ssize(text) - 3; at > 0; at -= 3)
    text.insert(static_cast<std::size_t>(at), 1, ',');
  if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
  return text;
}

void ShowRecordNumber(ProgramState& s) {
  ShowValue(s, kRecordRow, RecordNumberText(s.RecordNumber), 0);
}

void ShowUserName(ProgramState& s) { ShowValue(s, kNameRow, s.UserName, 37 - s.NameLength); }

// Blanked to the frame: a town with its state can be longer than its length byte says
// ("Nyc" after "...Falls, ZZ" would leave ", ZZ" on the screen).
void ShowUserTown(ProgramState& s) { ShowValue(s, kTownRow, s.UserTown, kInsideEdge); }

void ShowUserAlias(ProgramState& s) {
  ShowValue(s, kAliasRow, std::string_view(s.UserAlias).substr(0, 25),
            25 - static_cast<std::int64_t>(std::min<std::size_t>(s.UserAlias.size(), 25)));
}

void ShowBirthday(ProgramState& s) { ShowValue(s, kBirthdayRow, s.BirthdayText, 0); }

}  // namespace natalgen
