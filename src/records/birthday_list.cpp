#include "records/birthday_list.h"

#include <algorithm>
#include <string_view>

#include "run/exit_status.h"
#include "screen/exit_program.h"
#include "screen/frame.h"
#include "screen/message_line.h"

namespace natalgen {

namespace {

constexpr std::int16_t kBatchLines = 499;

// A CR or LF in a name or town would break its line in two, and a Ctrl-Z would end the
// list early for a DOS reader; such a byte is written as a blank.
void BlankLineBreaks(std::string& line, std::size_t from) {
  for (const char breaking : {'\r', '\n', '\x1a'}) {
    for (std::size_t at = line.find(breaking, from); at != std::string::npos;
         at = line.find(breaking, at + 1)) {
      line[at] = ' ';
    }
  }
}

}  // namespace

void OpenBirthdayList(ProgramState& s) {
  s.LineIndex = 1;
  s.BirthdayFile.Begin(s.OutputFilePath, s.OutputFilePathAsTyped);
}

void BuildBirthdayLine(const ProgramState& s, std::string& line) {
  // Piece by piece into its final length, in storage the caller keeps.
  constexpr std::string_view kFrom = ", from ";
  const std::string_view date = s.BirthdayText;  // MM/DD/YY
  const std::string_view month = date.substr(0, 2);
  const std::string_view day = date.substr(3, 2);
  const std::string_view year = date.substr(6, 2);
  const std::size_t fields =
      1 + month.size() + day.size() + s.BirthdayCentury.size() + year.size() + 1;
  line.resize(fields + s.UserName.size() + kFrom.size() + s.UserTown.size());
  char* out = line.data();
  auto put = [&out](std::string_view piece) { out = std::copy(piece.begin(), piece.end(), out); };
  put("B");
  put(month);
  put(day);
  put(s.BirthdayCentury);
  put(year);
  put(" ");
  put(s.UserName);
  put(kFrom);
  put(s.UserTown);
  BlankLineBreaks(line, fields);
}

void AddBirthdayLine(ProgramState& s) {
  // Built in the entry's own storage, which an emptied entry keeps for the next batch.
  BuildBirthdayLine(s, s.BirthdayLines[static_cast<std::size_t>(s.LineIndex)]);
  ++s.LineIndex;
  if (s.LineIndex > kBatchLines) {
    FlushBirthdayLines(s);
    s.LineIndex = 1;
  }
}

void FlushBirthdayLines(ProgramState& s) {
  for (std::size_t i = 1; i < s.BirthdayLines.size(); ++i) {
    std::string& line = s.BirthdayLines[i];
    if (line.empty()) continue;
    s.BirthdayFile.WriteLine(line);
    line.clear();
  }
}

[[noreturn]] void FinishBirthdayList(ProgramState& s) {
  FlushBirthdayLines(s);
  s.BirthdayFile.Commit();
  s.ListInPlace = true;

  s.ClearFromRow = 6;
  s.ClearToRow = 23;
  ClearRows(s);
  s.Screen.MoveToRow(12);
  s.MessageLine = "File output is complete.";
  ShowMessageLine(s);
  s.TextForeground = 7;
  s.TextBackground = 0;
  s.Screen.SetColours(s.TextForeground, s.TextBackground);
  s.ExitStatus = kStatusListWritten;
  ExitProgram(s);
}

}  // namespace natalgen
