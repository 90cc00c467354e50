#include "records/check_report.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "dos/log_access.h"
#include "records/birthday_list.h"
#include "records/check_facts.h"
#include "records/check_json.h"
#include "records/check_text.h"
#include "records/list_change.h"
#include "records/user_search.h"
#include "screen/exit_program.h"
#include "state/exit_status.h"

namespace natalgen {

namespace {

[[noreturn]] void ReportCannotBeWritten(ProgramState& s, int error) {
  s.End.ExitStatus = kStatusErrorTrap;
  s.End.ExitReason = "cannot write the report to standard output";
  if (error != 0) s.End.ExitReason += std::string(": ") + std::strerror(error);
  ExitProgram(s);
}

// Writes a piece of the report, and fails the run at once when standard output has stopped
// taking it. A reader that has stopped early (head, grep -m1) is normal for a report: the
// rest goes unwritten and the run goes on quietly to the status a real run would end with.
void WriteReport(ProgramState& s, const std::string& text, bool flush = false) {
  if (s.Check.ReaderGone) return;
  errno = 0;
  std::cout << text;
  if (flush) std::cout.flush();
  if (std::cout) return;
  if (errno != EPIPE) ReportCannotBeWritten(s, errno);
  s.Check.ReaderGone = true;
}

}  // namespace

void BeginCheckReport(ProgramState& s) {
  s.Check.BirthdayDestination =
      dos::ExamineListDestination(s.Config.OutputFilePath, s.Config.OutputFilePathAsTyped);
  s.Check.ErrorLog = dos::ExamineLogFile(s.Start.ErrorLogName);
  s.Check.RuleCounts.fill(0);
  s.Check.ShownCount = 0;
}

void ReportRecord(ProgramState& s) {
  ++s.Check.RuleCounts[static_cast<std::size_t>(s.Record.LeftOutBy)];
  if (s.Check.ShowChange && s.Record.LeftOutBy == RecordRule::kListed) {
    AppendBirthdayLine(s, s.Check.NewListLines.emplace_back());
  }
  if (!SlotIsLookedFor(s)) return;
  ++s.Check.ShownCount;
  if (s.Check.ReaderGone) return;
  const SlotFacts facts = FactsOfSlot(s);
  WriteReport(s, s.Check.ReportAsJson ? JsonLine(facts) : TextLine(facts));
}

void ReportSlotsInHole(ProgramState& s, std::int64_t count) {
  s.Check.RuleCounts[static_cast<std::size_t>(s.Record.LeftOutBy)] += count;
  if (!SlotIsLookedFor(s)) return;
  s.Check.ShownCount += count;
  if (s.Check.ReaderGone) return;
  const HoleFacts facts = FactsOfHole(s, count);
  WriteReport(s, s.Check.ReportAsJson ? JsonHoleLine(facts) : TextHoleLine(facts));
}

void ReportEndingWithoutSummary(const ProgramState& s) {
  if (!s.Check.ReportAsJson || s.Check.SummaryBegun || s.Check.ReaderGone) return;
  ReportEndingWithoutSummary(s.End.ExitStatus, s.End.ExitReason, RunWarnings(s));
}

void ReportEndingWithoutSummary(int status, const std::string& error,
                                const std::vector<std::string>& warnings) {
  // Nothing more can be said of a standard output that fails here.
  std::cout << JsonEndingSummary(status, error, warnings) << std::flush;
}

[[noreturn]] void FinishCheckReport(ProgramState& s) {
  s.Check.SummaryBegun = true;
  // As the real run warns once it has put an empty list in place of one that was not.
  if (s.Check.RuleCounts[0] == 0 && ListThereNowHoldsLines(s)) {
    s.End.Warnings.push_back("TODAY.BIR (" + s.Check.BirthdayDestination.host_path +
                             ") would list no one, where the list there now is not empty; "
                             "the report tells why each slot is left out");
  }
  const SummaryFacts facts = FactsOfSummary(s);
  WriteReport(s, s.Check.ReportAsJson ? JsonSummary(facts) : TextSummary(facts), true);
  s.End.ExitStatus = StatusOfRun(s, s.End.ExitReason);
  ExitProgram(s);
}

}  // namespace natalgen
