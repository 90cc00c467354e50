#include "records/birthday_list.h"

#include <string_view>

#include "run/exit_status.h"
#include "screen/exit_program.h"
#include "screen/frame.h"
#include "screen/message_line.h"

namespace natalgen {

namespace {

constexpr std::int16_t kBatchLines = 499;
// Room for a batch of lines of ordinary length, so that the batch seldom has to grow.
constexpr std::size_t kBatchBytes = 32 * 1024;

// A CR or LF in a name or town would break its line in two, and a Ctrl-Z would end the
// list early for a DOS reader; such a byte is written as a blank.
void BlankLineBreaks(std::string& lines, std::size_t from) {
  for (std::size_t at = from; at < lines.size(); ++at) {
    const char c = lines[at];
    if (c == '\r' || c == '\n' || c == '\x1a') lines[at] = ' ';
  }
}

}  // namespace

void OpenBirthdayList(ProgramState& s) {
  s.LineIndex = 1;
  s.BirthdayLines.clear();
  s.BirthdayLines.reserve(kBatchBytes);
  s.BirthdayFile.Begin(s.OutputFilePath, s.OutputFilePathAsTyped);
}

void AppendBirthdayLine(const ProgramState& s, std::string& lines) {
  const std::string_view date = s.BirthdayText;  // MM/DD/YY
  lines += 'B';
  lines += date.substr(0, 2);
  lines += date.substr(3, 2);
  lines += s.BirthdayCentury;
  lines += date.substr(6, 2);
  lines += ' ';
  const std::size_t texts = lines.size();
  lines += s.UserName;
  lines += ", from ";
  lines += s.UserTown;
  BlankLineBreaks(lines, texts);
}

void AddBirthdayLine(ProgramState& s) {
  // Appended to the batch in place, which keeps its storage from one batch to the next.
  AppendBirthdayLine(s, s.BirthdayLines);
  s.BirthdayLines += "\r\n";
  ++s.LineIndex;
  if (s.LineIndex > kBatchLines) {
    FlushBirthdayLines(s);
    s.LineIndex = 1;
  }
}

void FlushBirthdayLines(ProgramState& s) {
  s.BirthdayFile.WriteLines(s.BirthdayLines);
  s.BirthdayLines.clear();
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
  SetPlainColours(s);
  s.ExitStatus = kStatusListWritten;
  ExitProgram(s);
}

}  // namespace natalgen
