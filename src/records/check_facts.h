#pragma once
// What the dry run's report says, decided in one place from the same record of rules that
// the real run uses (LeftOutBy and its values, the counts, the settings read): the text
// report and the JSON Lines report only format these facts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/board_rights.h"
#include "state/program_state.h"
#include "state/record_rules.h"

namespace natalgen {

// The rules in the words of the report, in the order of RecordRule, and the identifiers
// that scripts key on, which stay when a rule's words change.
extern const std::array<std::string_view, kRecordRuleCount> kRuleNames;
extern const std::array<std::string_view, kRecordRuleCount> kRuleIds;

// Record text as the screen shows it: code page 437 in the report's encoding, and control
// bytes escaped as on standard error.
std::string ScreenText(std::string_view bytes, bool utf8);

// How the report writes the texts it takes from records and from the host. The text report
// shows them as standard error does, in the locale's encoding; JSON takes Unicode only, so
// there they are Unicode whatever the locale, with their control characters left for the
// JSON escapes.
struct ReportTexts {
  bool json = false;
  bool utf8 = false;  // the text report's locale
  // Code page 437 bytes of a record or a setting.
  std::string Record(std::string_view cp437) const;
  // Bytes from the host: file names, the environment, system messages.
  std::string Host(std::string_view bytes) const;
};

// A file as the report names it: its DOS name, and the host file behind it when that
// differs; both as ReportTexts::Host writes them. A name that is not UTF-8 has its bytes in
// hex too, so that a byte shown as a letter can be told from that letter.
struct NamedFile {
  std::string name;
  std::string host_path;
  std::string name_hex;  // empty when the name is UTF-8
  std::string host_hex;  // empty when the host path is UTF-8 or not given
  std::string dos_name;  // on a mapped drive, the name as DOS makes it, where that differs
};

// The slot just handled.
struct SlotFacts {
  std::int64_t slot = 0;
  std::string name;  // the name field as the record holds it, as the screen shows it
  bool listed = false;
  std::string line;          // listed: the TODAY.BIR line
  std::string_view rule;     // left out: the rule's name
  std::string_view rule_id;  // left out: the rule's identifier
  std::string reason;        // left out: the rule's name and the values it tested
  // A 3.x record's alias and security profile; a 2.x record has neither.
  std::optional<std::string> alias;
  std::optional<std::string> profile;
  // What the record gave before a rule left it out: the town as the list writes it, and the
  // birthday as a date (1962-07-04); none for a step not reached.
  std::optional<std::string> town;
  std::optional<std::string> birthday;
};

// A run of slots wholly inside a hole of the file, handled as one: each reads as zeros, so
// the rules leave each out alike.
struct HoleFacts {
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::string_view rule;
  std::string_view rule_id;
  std::string reason;
};

// What a real run would change in TODAY.BIR (--diff), the lines as ReportTexts::Record
// writes them.
struct ChangeFacts {
  std::vector<std::string> removed;
  std::vector<std::string> added;
  std::int64_t kept = 0;
  std::string note;  // why the list there now could not be compared; empty when it was
};

// The summary: what decided the run, the counts, and where its files would go.
struct SummaryFacts {
  std::optional<NamedFile> config_file;     // none when no NATALGEN.CFG was read
  std::optional<std::string> path_setting;  // PATH= as written, when NATALGEN.CFG gave it
  std::vector<std::string> excluded;        // the profiles EXCLUDE= leaves out
  std::int64_t excluded_past_room = 0;      // EXCLUDE= names that found no room
  std::string alias_setting;                // "ONLY", "BOTH" or "" for none
  bool settings_apply = true;               // false for a 2.x file: no profiles, no aliases
  NamedFile user_file;
  std::string user_file_source;  // why that file: "named by ...", "in the current directory ..."
  std::string layout;            // "3.x" or "2.x"
  std::int32_t record_length = 0;
  std::int64_t slots_read = 0;
  std::int64_t listed = 0;
  std::int64_t left_out = 0;
  std::array<std::int64_t, kRecordRuleCount> counts{};  // per RecordRule; [0] is listed
  std::string user_filter;  // --user, as typed; empty when every slot is shown
  std::int64_t shown = 0;   // the slots whose name or alias holds it
  NamedFile list;
  bool list_from_config = false;  // PATH= in config_file named its directory, not the command line
  std::string_view list_way;      // "create", "replace", "write in place" or "refused"
  std::string list_outcome;       // "a real run would create it", ...
  NamedFile log;
  std::string_view log_way;           // "append", "create" or "refused"
  std::string log_outcome;            // "a run that fails would append its error to it", ...
  std::optional<ChangeFacts> change;  // with --diff
  std::vector<std::string> warnings;  // the lines standard error is told before the summary
  int status = 0;                     // the status a real run would end with
  std::string error;                  // why a real run would fail; empty when it would not
  dos::BoardRights rights;  // who a real run would work as, when not the user who started it
};

SlotFacts FactsOfSlot(const ProgramState& s);

// The `count` slots from RecordNumber on, inside a hole, of which RecordNumber was just
// handled.
HoleFacts FactsOfHole(const ProgramState& s, std::int64_t count);

// The warnings of the run so far, in the order standard error is told them.
std::vector<std::string> RunWarnings(const ProgramState& s);

SummaryFacts FactsOfSummary(const ProgramState& s);

// The status a real run would end with, and its reason: 0, or 73 when it could not write
// TODAY.BIR.
int StatusOfRun(const ProgramState& s, std::string& reason);

}  // namespace natalgen
