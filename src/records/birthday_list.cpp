#include "records/birthday_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dos/host_clock.h"
#include "screen/error_screens.h"
#include "screen/exit_program.h"
#include "screen/frame.h"
#include "screen/message_line.h"
#include "state/exit_status.h"

namespace natalgen {

namespace {

constexpr std::int16_t kBatchLines = 499;
// Room for a batch of lines of ordinary length, so that the batch seldom has to grow.
constexpr std::size_t kBatchBytes = 32 * 1024;

// A control byte in a name or town is written as a blank: a CR or LF would break its line
// in two, a Ctrl-Z would end the list early for a DOS reader, and the board shows the
// list to every caller's terminal, where an ESC would start a sequence that acts on it.
// 128 to 255 are letters of code page 437 and stay.
constexpr std::array<char, 256> kLineSafe = [] {
  std::array<char, 256> safe{};
  for (std::size_t byte = 0; byte < safe.size(); ++byte) {
    safe[byte] = byte < 0x20 || byte == 0x7F ? ' ' : static_cast<char>(byte);
  }
  return safe;
}();

// Whether any of eight bytes is below 32 or is 127 (DEL, the byte that XOR 127 makes 0).
// All eight are tested at once; a byte can come out as one of them only behind one that
// is, so a word that passes holds none. XOR 127 keeps each byte's top bit, so one mask
// serves both tests.
bool HasControlByte(std::uint64_t eight) {
  constexpr std::uint64_t kEachByte = 0x0101010101010101;
  const std::uint64_t below_32 = eight - kEachByte * 32;
  const std::uint64_t del = (eight ^ kEachByte * 0x7F) - kEachByte;
  return ((below_32 | del) & ~eight & kEachByte * 0x80) != 0;
}

// Copies text to out with the control bytes blanked; returns the end of the copy.
// Names and towns seldom hold a control byte, so most of a text is copied eight bytes at
// a time, and only a word with one goes byte by byte.
char* PutSafely(std::string_view text, char* out) {
  const std::size_t size = text.size();
  const auto put_eight = [&](std::size_t i) {
    std::uint64_t eight;
    std::memcpy(&eight, text.data() + i, 8);
    if (!HasControlByte(eight)) {
      std::memcpy(out + i, &eight, 8);
      return;
    }
    for (std::size_t j = i; j < i + 8; ++j) out[j] = kLineSafe[static_cast<unsigned char>(text[j])];
  };
  if (size < 8) {
    for (std::size_t i = 0; i < size; ++i) out[i] = kLineSafe[static_cast<unsigned char>(text[i])];
    return out + size;
  }
  for (std::size_t i = 0; i + 8 <= size; i += 8) put_eight(i);
  // Where eight do not divide the text, its last eight overlap the eight before: a byte
  // put twice comes out the same, as each is put from the text.
  if (size % 8 != 0) put_eight(size - 8);
  return out + size;
}

// "0.06": milliseconds as seconds, to the nearest hundredth.
std::string SecondsText(long long milliseconds) {
  const long long hundredths = (std::max(milliseconds, 0LL) + 5) / 10;
  const long long fraction = hundredths % 100;
  return std::to_string(hundredths / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
}

// What standard error is told of a list in place: one line in a fixed form for the logs of
// nightly runs, with the local time so that an appended log says when each run was, and a
// warning when a list that held users gives way to one of none, which a setting gone wrong
// (every profile excluded) gives as quietly as a board without users.
void SayWhatWasListed(ProgramState& s) {
  const dos::ReplacementFile& list = s.Files.BirthdayFile;
  s.End.ListSummary = LocalTimeWithOffset(dos::SecondsSinceEpoch()) + " listed " +
                      std::to_string(s.List.LinesListed) + " of " +
                      std::to_string(s.Access.SlotsRead) + " slots in " +
                      SecondsText(dos::SteadyMilliseconds() - s.Start.StartedAt) +
                      " s: " + list.TargetPath();
  if (s.List.LinesListed == 0 && list.ReplacedSize() > 0) {
    s.End.Warnings.push_back("TODAY.BIR (" + list.TargetPath() +
                             ") now lists no one, where the list it replaced was not empty; "
                             "natalgen --check tells why each slot is left out");
  }
}

// The row below the progress display where a wait for the held list is told.
constexpr int kHeldRow = 21;

// While another program holds the list the run stands still, for up to the limit: the
// message line says why, and goes once the list is got.
void SayWhileHeld(ProgramState& s, bool waiting) {
  s.Display.ClearFromRow = kHeldRow;
  s.Display.ClearToRow = kHeldRow;
  ClearRows(s);
  if (waiting) {
    s.Display.Screen.MoveToRow(kHeldRow);
    s.Display.MessageLine = "TODAY.BIR is held by another program; waiting up to " +
                            std::to_string(dos::kListLockLimit.count()) + " seconds";
    ShowMessageLine(s);
  }
  RefreshScreenNow(s);
}

}  // namespace

void OpenBirthdayList(ProgramState& s) {
  s.List.LineIndex = 1;
  s.List.LinesListed = 0;
  s.List.BirthdayLines.clear();
  s.List.BirthdayLines.reserve(kBatchBytes);
  s.Files.BirthdayFile.WhenHeld([&s](bool waiting) { SayWhileHeld(s, waiting); });
  s.Files.BirthdayFile.Begin(s.Config.OutputFilePath, s.Config.OutputFilePathAsTyped);
}

void AppendBirthdayLine(const ProgramState& s, std::string& lines, std::string_view line_end) {
  // Put together in place at the end of lines, in one piece.
  constexpr std::string_view kFrom = ", from ";
  const std::string_view date = s.Record.BirthdayText;  // MM/DD/YY
  const std::string_view century = s.Record.BirthdayCentury;
  const std::size_t start = lines.size();
  lines.resize(start + 10 + s.Record.UserName.size() + kFrom.size() + s.Record.UserTown.size() +
               line_end.size());
  char* out = lines.data() + start;
  *out++ = 'B';
  out = std::copy_n(date.data(), 2, out);
  out = std::copy_n(date.data() + 3, 2, out);
  out = std::copy_n(century.data(), 2, out);
  out = std::copy_n(date.data() + 6, 2, out);
  *out++ = ' ';
  out = PutSafely(s.Record.UserName, out);
  out = std::copy(kFrom.begin(), kFrom.end(), out);
  out = PutSafely(s.Record.UserTown, out);
  std::copy(line_end.begin(), line_end.end(), out);
}

void AddBirthdayLine(ProgramState& s) {
  // Appended to the batch in place, which keeps its storage from one batch to the next.
  AppendBirthdayLine(s, s.List.BirthdayLines, "\r\n");
  ++s.List.LineIndex;
  ++s.List.LinesListed;
  if (s.List.LineIndex > kBatchLines) {
    FlushBirthdayLines(s);
    s.List.LineIndex = 1;
  }
}

void FlushBirthdayLines(ProgramState& s) {
  s.Files.BirthdayFile.WriteLines(s.List.BirthdayLines);
  s.List.BirthdayLines.clear();
}

[[noreturn]] void FinishBirthdayList(ProgramState& s) {
  FlushBirthdayLines(s);
  const std::string after_the_list = s.Files.BirthdayFile.Commit();
  s.End.ListInPlace = true;
  s.End.ExitReason = after_the_list;
  SayWhatWasListed(s);

  s.Display.ClearFromRow = 6;
  s.Display.ClearToRow = 23;
  ClearRows(s);
  s.Display.Screen.MoveToRow(12);
  s.Display.MessageLine = "File output is complete.";
  ShowMessageLine(s);
  SetPlainColours(s);
  s.End.ExitStatus = kStatusListWritten;
  ExitProgram(s);
}

}  // namespace natalgen
