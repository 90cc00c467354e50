#pragma once
// The dry run's report (--check): one line per slot of the user file with its fate, then a
// summary, on standard output as the records are read. TODAY.BIR and NATALGEN.ERR are only
// looked at.

#include <string>
#include <vector>

#include "state/program_state.h"

namespace natalgen {

// Looks at where TODAY.BIR would go, as a real run would just before it creates the list,
// and changes nothing.
void BeginCheckReport(ProgramState& s);

// Counts the slot just handled (RecordNumber) and, when it is one --user looks for, writes
// its line: "listed:" and its TODAY.BIR line, or "left out:" and the rule in LeftOutBy
// with its values; as text or as JSON.
void ReportRecord(ProgramState& s);

// For --json, when the run ends before its summary (a setting it cannot use, no user file, a
// failure): the one summary object that says with what status and why, on standard output.
void ReportEndingWithoutSummary(const ProgramState& s);
void ReportEndingWithoutSummary(int status, const std::string& error,
                                const std::vector<std::string>& warnings);

// Counts the `count` slots from RecordNumber on, all inside a hole, of which RecordNumber
// was just handled, and, when they are ones --user looks for, writes one line for them all.
void ReportSlotsInHole(ProgramState& s, std::int64_t count);

// The summary, then the exit with the status a real run would end with: 0, or 73 when it
// could not write TODAY.BIR; 70 when the report itself could not be written.
[[noreturn]] void FinishCheckReport(ProgramState& s);

}  // namespace natalgen
