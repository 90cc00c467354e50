#include "records/birthday_list.h"

#include <algorithm>
#include <array>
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
constexpr std::array<char, 256> kLineSafe = [] {
  std::array<char, 256> safe{};
  for (std::size_t byte = 0; byte < safe.size(); ++byte) safe[byte] = static_cast<char>(byte);
  for (const char breaking : {'\r', '\n', '\x1a'}) safe[static_cast<unsigned char>(breaking)] = ' ';
  return safe;
}();

// Copies text to out with the line-breaking bytes blanked; returns the end of the copy.
char* PutSafely(std::string_view text, char* out) {
  for (const char c : text) *out++ = kLineSafe[static_cast<unsigned char>(c)];
  return out;
}

}  // namespace

void OpenBirthdayList(ProgramState& s) {
  s.LineIndex = 1;
  s.BirthdayLines.clear();
  s.BirthdayLines.reserve(kBatchBytes);
  s.BirthdayFile.Begin(s.OutputFilePath, s.OutputFilePathAsTyped);
}

void AppendBirthdayLine(const ProgramState& s, std::string& lines) {
  // Put together in place at the end of lines, in one piece.
  constexpr std::string_view kFrom = ", from ";
  const std::string_view date = s.BirthdayText;  // MM/DD/YY
  const std::string_view century = s.BirthdayCentury;
  const std::size_t start = lines.size();
  lines.resize(start + 10 + s.UserName.size() + kFrom.size() + s.UserTown.size());
  char* out = lines.data() + start;
  *out++ = 'B';
  out = std::copy_n(date.data(), 2, out);
  out = std::copy_n(date.data() + 3, 2, out);
  out = std::copy_n(century.data(), 2, out);
  out = std::copy_n(date.data() + 6, 2, out);
  *out++ = ' ';
  out = PutSafely(s.UserName, out);
  out = std::copy(kFrom.begin(), kFrom.end(), out);
  PutSafely(s.UserTown, out);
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
