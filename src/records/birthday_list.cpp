#include "records/birthday_list.h"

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
  // One test per byte for the printable ones, which is nearly every byte.
  constexpr std::uint32_t kBreaking = 1u << '\r' | 1u << '\n' | 1u << 0x1a;
  for (std::size_t i = from; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte < 32 && (kBreaking >> byte & 1u) != 0) line[i] = ' ';
  }
}

}  // namespace

void OpenBirthdayList(ProgramState& s) {
  s.LineIndex = 1;
  s.BirthdayFile.Begin(s.OutputFilePath);
}

void AddBirthdayLine(ProgramState& s) {
  // Built in the entry's own storage, which an emptied entry keeps for the next batch.
  std::string& line = s.BirthdayLines[static_cast<std::size_t>(s.LineIndex)];
  line.assign(1, 'B');
  line.append(s.BirthdayText, 0, 2);
  line.append(s.BirthdayText, 3, 2);
  line += s.BirthdayCentury;
  line.append(s.BirthdayText, 6, 2);
  line += ' ';
  const std::size_t fields = line.size();
  line += s.UserName;
  line += ", from ";
  line += s.UserTown;
  BlankLineBreaks(line, fields);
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
