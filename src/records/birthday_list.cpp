#include "records/birthday_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/progress_display.h"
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

// Whether any of eight bytes is below 32, where every line-breaking byte lies. All eight
// are tested at once; a byte of 32 or more can come out as below only behind one that
// is, so a word that passes holds none.
bool HasControlByte(std::uint64_t eight) {
  constexpr std::uint64_t kEachByte = 0x0101010101010101;
  return ((eight - kEachByte * 32) & ~eight & kEachByte * 0x80) != 0;
}

// Copies text to out with the line-breaking bytes blanked; returns the end of the copy.
// Names and towns seldom hold a control byte, so most of a text is copied eight bytes at
// a time, and only a word with one goes byte by byte.
char* PutSafely(std::string_view text, char* out) {
  std::size_t i = 0;
  for (std::uint64_t eight = 0; i + 8 <= text.size(); i += 8, out += 8) {
    std::memcpy(&eight, text.data() + i, 8);
    if (!HasControlByte(eight)) {
      std::memcpy(out, &eight, 8);
      continue;
    }
    for (std::size_t j = 0; j < 8; ++j) out[j] = kLineSafe[static_cast<unsigned char>(text[i + j])];
  }
  for (; i < text.size(); ++i) *out++ = kLineSafe[static_cast<unsigned char>(text[i])];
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
  PutProgressOnScreen(s);
  FlushBirthdayLines(s);
  const std::string after_the_list = s.BirthdayFile.Commit();
  s.ListInPlace = true;
  s.ExitReason = after_the_list;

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
