#include "records/check_report.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "dos/cp437.h"
#include "records/birthday_list.h"
#include "records/record_selection.h"
#include "run/exit_status.h"
#include "screen/error_screens.h"
#include "screen/exit_program.h"
#include "screen/standard_error.h"

namespace natalgen {

namespace {

// Record text as the screen shows it: code page 437 in the report's encoding, and control
// bytes escaped as on standard error.
std::string ScreenText(std::string_view bytes, bool utf8) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) {
      text += EscapeControlBytes(std::string_view(&c, 1));
    } else if (byte < 0x80) {
      text += c;
    } else {
      text += dos::TerminalGlyph(byte, utf8);
    }
  }
  return text;
}

// The rules in the words of the summary, in the order of RecordRule.
constexpr std::string_view kRuleNames[kRecordRuleCount] = {
    "listed",           "unused slot",    "profile empty or longer than 10 while EXCLUDE= is set",
    "excluded profile", "inactive",       "no name",
    "name too long",    "no usable town", "no birthday",
    "no alias",
};

// What the rule that left the record out tested, after its name.
std::string RuleDetail(const ProgramState& s) {
  const std::string value = std::to_string(s.Record.RuleValue);
  switch (s.Record.LeftOutBy) {
    case RecordRule::kListed:
      break;
    case RecordRule::kUnusedSlot:
      return " (first word " + value + ")";
    case RecordRule::kProfileUnfit:
      return " (length " + value + ")";
    case RecordRule::kExcludedProfile:
      return " " + ScreenText(s.Record.ProfileName, s.Check.ReportInUtf8);
    case RecordRule::kInactive:
      return " (status byte " + value + ")";
    case RecordRule::kNoName:
      return " (length 0)";
    case RecordRule::kNameTooLong:
      return " (length " + value + ", at most " + std::to_string(s.Record.RuleOtherValue) + ")";
    case RecordRule::kNoUsableTown:
      if (s.Install.UserFileVersion < 3) return " (length " + value + ", not 3 to 37)";
      return " (town length " + value + ", alternative town length " +
             std::to_string(s.Record.RuleOtherValue) + ", not 3 to 30)";
    case RecordRule::kNoBirthday:
      return " (" + value + ")";
    case RecordRule::kNoAlias:
      return " (ALIAS=ONLY, alias length " + value + ")";
  }
  return {};
}

std::string RuleText(const ProgramState& s) {
  return std::string(kRuleNames[static_cast<std::size_t>(s.Record.LeftOutBy)]) + RuleDetail(s);
}

[[noreturn]] void ReportCannotBeWritten(ProgramState& s, int error) {
  s.End.ExitStatus = kStatusErrorTrap;
  s.End.ExitReason = "cannot write the report to standard output";
  if (error != 0) s.End.ExitReason += std::string(": ") + std::strerror(error);
  ExitProgram(s);
}

// Fails the run at once when standard output has stopped taking the report. A reader that
// has stopped early (head, grep -m1) is normal for a report: the rest goes unwritten and the
// run goes on quietly to the status a real run would end with.
void CheckReportWritten(ProgramState& s) {
  if (std::cout) return;
  if (errno != EPIPE) ReportCannotBeWritten(s, errno);
  s.Check.ReaderGone = true;
}

std::string Shown(const std::string& dos_path) {
  return EscapeControlBytes(NameWithHostPath(dos_path));
}

std::string UserFileSource(const ProgramState& s) {
  if (!s.Install.MakewildUserFilePath.empty() &&
      s.Install.UserFilePath == s.Install.MakewildUserFilePath) {
    return "named by " + Shown(s.Install.MakewildPath);
  }
  if (!s.Install.MakewildUserFilePath.empty()) {
    return "in the current directory, since " + Shown(s.Install.MakewildPath) + " names " +
           Shown(s.Install.MakewildUserFilePath) + ", which does not exist";
  }
  return "in the current directory (no MAKEWILD.DAT names a user-file directory)";
}

std::string DestinationText(const ProgramState& s) {
  const dos::ListDestination& found = s.Check.BirthdayDestination;
  std::string text = EscapeControlBytes(s.Config.OutputFilePath);
  if (!found.host_path.empty() && found.host_path != s.Config.OutputFilePath) {
    text += " (" + EscapeControlBytes(found.host_path) + ")";
  }
  text += "\n  ";
  switch (found.way) {
    case dos::ListWay::kRefused:
      return text + "a real run could not write it now: " +
             EscapeControlBytes(ListFailureText(s, found.reason));
    case dos::ListWay::kCreate:
      return text + "a real run would create it";
    case dos::ListWay::kReplace:
      return text + "a real run would replace it";
    case dos::ListWay::kWriteInPlace:
      return text + "a real run would write it over in place (" + EscapeControlBytes(found.reason) +
             ")";
  }
  return text;
}

// The summary after the slots: the counts per rule and where TODAY.BIR would go.
void WriteSummary(ProgramState& s) {
  std::int64_t left_out = 0;
  for (std::size_t rule = 1; rule < kRecordRuleCount; ++rule) left_out += s.Check.RuleCounts[rule];
  std::ostream& out = std::cout;
  out << "user file: " << Shown(s.Install.UserFilePath) << "\n  " << UserFileSource(s) << '\n'
      << "layout: " << (s.Install.UserFileVersion < 3 ? "2.x" : "3.x") << ", records of "
      << s.Access.RecordLength << " bytes\n"
      << "slots read: " << s.Check.RuleCounts[0] + left_out << '\n'
      << "listed: " << s.Check.RuleCounts[0] << '\n'
      << "left out: " << left_out << '\n';
  for (std::size_t rule = 1; rule < kRecordRuleCount; ++rule) {
    out << "  " << kRuleNames[rule] << ": " << s.Check.RuleCounts[rule] << '\n';
  }
  out << "TODAY.BIR: " << DestinationText(s) << '\n';
  errno = 0;
  out.flush();
  CheckReportWritten(s);
}

}  // namespace

void BeginCheckReport(ProgramState& s) {
  s.Check.BirthdayDestination =
      dos::ExamineListDestination(s.Config.OutputFilePath, s.Config.OutputFilePathAsTyped);
  s.Check.RuleCounts.fill(0);
}

void ReportRecord(ProgramState& s) {
  errno = 0;
  ++s.Check.RuleCounts[static_cast<std::size_t>(s.Record.LeftOutBy)];
  if (s.Check.ReaderGone) return;
  std::cout << s.Access.RecordNumber << " \"" << ScreenText(StoredUserName(s), s.Check.ReportInUtf8)
            << "\" ";
  if (s.Record.LeftOutBy == RecordRule::kListed) {
    std::string line;
    AppendBirthdayLine(s, line);
    std::cout << "listed: " << ScreenText(line, s.Check.ReportInUtf8) << '\n';
  } else {
    std::cout << "left out: " << RuleText(s) << '\n';
  }
  CheckReportWritten(s);
}

[[noreturn]] void FinishCheckReport(ProgramState& s) {
  if (!s.Check.ReaderGone) WriteSummary(s);

  const dos::ListDestination& found = s.Check.BirthdayDestination;
  if (found.way == dos::ListWay::kRefused) {
    s.End.ExitStatus = kStatusCannotCreateList;
    s.End.ExitReason = ListFailureText(s, found.reason);
  } else {
    s.End.ExitStatus = kStatusListWritten;
  }
  ExitProgram(s);
}

}  // namespace natalgen
