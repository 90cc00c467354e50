/*
 * Turns what the dry run has gathered in ProgramState into plain fact structures, which the JSON
 * writer and the text writer then only format. FactsOfSlot and FactsOfHole read the record just
 * handled, so they have to be called before the next slot takes its place. FactsOfSummary needs
 * the counts complete and the destinations of the list and the error log already examined. Texts
 * bound for the report go through ReportTexts, which picks the form for JSON or for the screen, so
 * the writers receive them converted.
 */
#include "records/check_facts.h"

#include <algorithm>

#include "dos/ascii_text.h"
#include "dos/cp437.h"
#include "dos/dos_names.h"
#include "dos/name_matching.h"
#include "dos/utf8_text.h"
#include "records/birthday_list.h"
#include "records/list_change.h"
#include "records/record_selection.h"
#include "screen/error_screens.h"
#include "screen/standard_error.h"
#include "state/exit_status.h"

namespace natalgen {

// Indexed by the value of RecordRule, so a rule added to the enumeration needs its words at the
// same position. A list that is too short still compiles and leaves empty names at its end.
const std::array<std::string_view, kRecordRuleCount> kRuleNames = {
    "listed",           "unused slot",    "profile empty or longer than 10 while EXCLUDE= is set",
    "excluded profile", "inactive",       "no name",
    "name too long",    "no usable town", "no birthday",
    "no alias",
};

// Kept in step with kRuleNames, position by position. Entries from 1 on also serve as the member
// names of the counts in the JSON summary.
const std::array<std::string_view, kRecordRuleCount> kRuleIds = {
    "listed",  "unused_slot",   "unfit_profile",  "excluded_profile", "inactive",
    "no_name", "name_too_long", "no_usable_town", "no_birthday",      "no_alias",
};

namespace {

bool Version3(const ProgramState& s) { return s.Install.UserFileVersion >= 3; }

// What the rule that left the record out tested, after its name.
std::string RuleDetail(const ProgramState& s, const ReportTexts& texts) {
  const std::string value = std::to_string(s.Record.RuleValue);
  switch (s.Record.LeftOutBy) {
    case RecordRule::kListed:
      break;
    case RecordRule::kUnusedSlot:
      return " (first word " + value + ")";
    case RecordRule::kProfileUnfit:
      return " (length " + value + ")";
    case RecordRule::kExcludedProfile:
      return " " + texts.Record(s.Record.ProfileName);
    case RecordRule::kInactive:
      return " (status byte " + value + ")";
    case RecordRule::kNoName:
      return " (length 0)";
    case RecordRule::kNameTooLong:
      return " (length " + value + ", at most " + std::to_string(s.Record.RuleOtherValue) + ")";
    case RecordRule::kNoUsableTown:
      // A 2.x record is judged on one town length, while a 3.x record has two to tell. With
      // RuleValue 1 and RuleOtherValue 0 the text is " (town length 1, under 2, so the alternative
      // town: length 0, not 3 to 30)".
      if (!Version3(s)) return " (length " + value + ", not 3 to 37)";
      return " (town length " + value + ", under 2, so the alternative town: length " +
             std::to_string(s.Record.RuleOtherValue) + ", not 3 to 30)";
    case RecordRule::kNoBirthday:
      return " (" + value + ")";
    case RecordRule::kNoAlias:
      return " (ALIAS=ONLY, alias length " + value + ")";
  }
  return {};
}

// The bytes in lower-case hex, when they are not UTF-8.
std::string HexUnlessUtf8(std::string_view bytes) {
  // An empty result means that no hex is needed, and the JSON writer leaves the member out on that
  // sign.
  if (dos::IsUtf8(bytes)) return {};
  std::string hex;
  for (const char c : bytes) dos::AppendHexDigits(hex, static_cast<unsigned char>(c));
  return hex;
}

// The name as DOS makes it on a mapped drive, where that is more than a change of case.
std::string MadeIfOther(const std::string& name, const ReportTexts& texts) {
  const std::string made = dos::DosPathAsMade(name);
  return dos::SameIgnoringCase(made, name) ? std::string() : texts.Host(made);
}

// The hex is taken from the raw bytes, not from the converted text, since the conversion is what
// can make two different names look alike. The host path and its hex stay empty when the host name
// equals the DOS name, and the JSON then shows null for the path.
NamedFile Named(const std::string& name, const std::string& host, const ReportTexts& texts) {
  NamedFile file{texts.Host(name), {}, HexUnlessUtf8(name), {}, MadeIfOther(name, texts)};
  if (host != name) {
    file.host_path = texts.Host(host);
    file.host_hex = HexUnlessUtf8(host);
  }
  return file;
}

NamedFile Named(const std::string& dos_path, const ReportTexts& texts) {
  // The path may carry a NUL, and the name ends before the first one. Without a NUL, find gives
  // npos and substr keeps the whole string.
  const std::string name = dos_path.substr(0, dos_path.find('\0'));
  return Named(name, dos::HostPathOf(name), texts);
}

// Tells why this user file was chosen. The three cases in which MAKEWILD.DAT gave no directory
// return at once; only kNamesDirectory goes on to the comparison of paths below the switch.
std::string UserFileSource(const ProgramState& s, const ReportTexts& texts) {
  const auto Shown = [&texts](const std::string& dos_path) {
    return texts.Host(NameWithHostPath(dos_path));
  };
  const std::string here = "in the current directory";
  switch (s.Install.MakewildFound) {
    case MakewildUse::kNotFound:
      return here + " (no MAKEWILD.DAT in the current directory or along PATH)";
    case MakewildUse::kTooShort:
      return here + ", since " + Shown(s.Install.MakewildPath) + " is " +
             std::to_string(s.Install.MakewildUnusedLength) +
             " bytes long, too short to name a user-file directory (" +
             std::to_string(kMakewildRecordLength) + " bytes at least)";
    case MakewildUse::kDirectoryTooLong:
      return here + ", since " + Shown(s.Install.MakewildPath) +
             " names a user-file directory of " + std::to_string(s.Install.MakewildUnusedLength) +
             " bytes, longer than the " + std::to_string(kLongestUserFileDirectory) +
             " it may have";
    case MakewildUse::kNamesDirectory:
      break;
  }
  // Equal paths mean that the directory named by MAKEWILD.DAT was taken. When they differ, the run
  // fell back to the current directory, and the text gives the path that was passed over.
  if (s.Install.UserFilePath == s.Install.MakewildUserFilePath) {
    return "named by " + Shown(s.Install.MakewildPath);
  }
  return here + ", since " + Shown(s.Install.MakewildPath) + " names " +
         Shown(s.Install.MakewildUserFilePath) + ", which does not exist";
}

std::string_view ListWayName(dos::ListWay way) {
  switch (way) {
    case dos::ListWay::kRefused:
      break;
    case dos::ListWay::kCreate:
      return "create";
    case dos::ListWay::kReplace:
      return "replace";
    case dos::ListWay::kWriteInPlace:
      return "write in place";
  }
  return "refused";
}

// The reason in the destination has two uses: for a refusal it goes through ListFailureText, as in
// StatusOfRun, so the outcome and the error of the summary agree; for writing in place it tells
// why the list is not replaced.
std::string ListOutcome(const ProgramState& s, const ReportTexts& texts) {
  const dos::ListDestination& found = s.Check.BirthdayDestination;
  switch (found.way) {
    case dos::ListWay::kRefused:
      return "a real run could not write it now: " + texts.Host(ListFailureText(s, found.reason));
    case dos::ListWay::kCreate:
      return "a real run would create it";
    case dos::ListWay::kReplace:
      return "a real run would replace it";
    case dos::ListWay::kWriteInPlace:
      return "a real run would write it over in place (" + texts.Host(found.reason) + ")";
  }
  return {};
}

void AddLogFacts(const ProgramState& s, const ReportTexts& texts, SummaryFacts& facts) {
  const dos::LogAccess& log = s.Check.ErrorLog;
  facts.log = Named(s.Start.ErrorLogName, texts);
  // A refusal is tested first, because whether the log exists matters only when it can be written.
  if (!log.refusal.empty()) {
    facts.log_way = "refused";
    facts.log_outcome = "a run that fails could not log its error: " + texts.Host(log.refusal) +
                        " (the status stays the same)";
  } else if (log.exists) {
    facts.log_way = "append";
    facts.log_outcome = "a run that fails would append its error to it";
  } else {
    facts.log_way = "create";
    facts.log_outcome = "a run that fails would create it for its error";
  }
}

void AddSettings(const ProgramState& s, const ReportTexts& texts, SummaryFacts& facts) {
  if (s.Config.ConfigFileRead) facts.config_file = Named(s.Config.ConfigFilePath, texts);
  if (s.Config.OutputDirectoryFromConfig) {
    facts.path_setting = texts.Host(s.Config.OutputDirectoryAsTyped);
  }
  // The count is signed, so it is raised to 0 before it becomes a size_t; a count of -1 would
  // otherwise turn into a huge number. The profiles stand from index 1 on, so the last usable
  // index is size() - 1: with an array of 11, a count of 12 is cut to 10.
  const std::size_t count =
      std::min(static_cast<std::size_t>(std::max<std::int16_t>(s.Config.ExcludedCount, 0)),
               s.Config.ExcludedProfiles.size() - 1);
  for (std::size_t i = 1; i <= count; ++i) {
    facts.excluded.push_back(texts.Record(s.Config.ExcludedProfiles[i]));
  }
  facts.excluded_past_room = s.Config.LeftOutCount;
  switch (s.Check.AliasModeSet) {
    case AliasUse::kNone:
      break;
    case AliasUse::kOnly:
      facts.alias_setting = "ONLY";
      break;
    case AliasUse::kBoth:
      facts.alias_setting = "BOTH";
      break;
  }
  // The settings are reported for a 2.x file too; this flag tells the reader that they had no
  // effect there.
  facts.settings_apply = Version3(s);
}

// Whether the record got as far as the step that takes its town, or its birthday: no rule
// before that step left it out. The rules stand in the order the steps apply them.
bool TownTaken(RecordRule rule) {
  // kListed is the first value of the enumeration, so it needs a test of its own beside the
  // comparison. A record left out for having no birthday or no alias had its town taken; one left
  // out for its town or by an earlier rule had not.
  return rule == RecordRule::kListed || rule > RecordRule::kNoUsableTown;
}
bool BirthdayDecoded(RecordRule rule) {
  return rule == RecordRule::kListed || rule > RecordRule::kNoBirthday;
}

// MM/DD/YY and the century as a date: 1962-07-04.
std::string IsoDate(const ProgramState& s) {
  // With BirthdayText "07/04/62" and the century "19" this gives "1962-07-04". substr throws when
  // the text is shorter than its start position, so the function is called only once
  // BirthdayDecoded has said yes.
  const std::string& date = s.Record.BirthdayText;
  return s.Record.BirthdayCentury + date.substr(6, 2) + "-" + date.substr(0, 2) + "-" +
         date.substr(3, 2);
}

ChangeFacts FactsOfChange(const ProgramState& s, const ReportTexts& texts) {
  ChangeFacts facts;
  std::vector<std::string> old_lines;
  // On failure the note holds the reason and the lists stay empty with kept at 0. A reader must
  // look at the note first, or the result would pass for a comparison that found nothing.
  if (!ReadListThereNow(s, old_lines, facts.note)) {
    facts.note = texts.Host(facts.note);
    return facts;
  }
  // NewListLines is filled by ReportRecord, and only while ShowChange is set, so this comparison
  // needs all slots to have been reported before it.
  const ListChange change = CompareLists(old_lines, s.Check.NewListLines);
  for (const std::string& line : change.removed) facts.removed.push_back(texts.Record(line));
  for (const std::string& line : change.added) facts.added.push_back(texts.Record(line));
  facts.kept = change.kept;
  return facts;
}

ReportTexts TextsOf(const ProgramState& s) { return {s.Check.ReportAsJson, s.Check.ReportInUtf8}; }

}  // namespace

std::string ScreenText(std::string_view bytes, bool utf8) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    // char may be signed, and then a byte such as 0x82 would be negative and count as a control
    // byte below 0x20. The cast keeps the three ranges apart.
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

std::string ReportTexts::Record(std::string_view cp437) const {
  if (!json) return ScreenText(cp437, utf8);
  std::string text;
  text.reserve(cp437.size());
  for (const char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      text += c;  // control bytes too: JSON escapes them
    } else {
      // JSON is written in UTF-8, so the glyph is asked for in UTF-8 here even when the utf8
      // member, which speaks of the text report, is false.
      text += dos::TerminalGlyph(byte, true);
    }
  }
  return text;
}

std::string ReportTexts::Host(std::string_view bytes) const {
  return json ? dos::BytesAsUnicode(bytes) : EscapeControlBytes(bytes);
}

SlotFacts FactsOfSlot(const ProgramState& s) {
  const ReportTexts texts = TextsOf(s);
  const RecordRule rule = s.Record.LeftOutBy;
  SlotFacts facts;
  facts.slot = s.Access.RecordNumber;
  facts.name = texts.Record(StoredUserName(s));
  facts.listed = rule == RecordRule::kListed;
  if (facts.listed) {
    std::string line;
    // The same function makes the line of the real list, so the report cannot drift from it. The
    // default line_end is empty, which leaves the line without an ending.
    AppendBirthdayLine(s, line);
    facts.line = texts.Record(line);
  } else {
    facts.rule = kRuleNames[static_cast<std::size_t>(rule)];
    facts.rule_id = kRuleIds[static_cast<std::size_t>(rule)];
    facts.reason = std::string(facts.rule) + RuleDetail(s, texts);
  }
  // A 2.x record leaves both members without a value, which differs from a 3.x record whose alias
  // is empty. Slots that were left out get them too.
  if (Version3(s)) {
    facts.alias = texts.Record(StoredAlias(s));
    facts.profile = texts.Record(StoredProfile(s));
  }
  // The town and the birthday are read only when their step was reached; for an earlier rule they
  // stay without a value, so no field is reported that this record did not set.
  if (TownTaken(rule)) facts.town = texts.Record(s.Record.UserTown);
  if (BirthdayDecoded(rule)) facts.birthday = IsoDate(s);
  return facts;
}

HoleFacts FactsOfHole(const ProgramState& s, std::int64_t count) {
  const SlotFacts slot = FactsOfSlot(s);
  // RecordNumber is itself the first of the run, hence the minus 1: slot 2 with a count of 999
  // gives 2 to 1000.
  return {slot.slot, slot.slot + count - 1, slot.rule, slot.rule_id, slot.reason};
}

SummaryFacts FactsOfSummary(const ProgramState& s) {
  const ReportTexts texts = TextsOf(s);
  SummaryFacts facts;
  AddSettings(s, texts, facts);
  facts.user_file = Named(s.Install.UserFilePath, texts);
  facts.user_file_source = UserFileSource(s, texts);
  facts.layout = Version3(s) ? "3.x" : "2.x";
  facts.record_length = s.Access.RecordLength;
  facts.counts = s.Check.RuleCounts;
  facts.listed = facts.counts[0];
  // Starts at rule 1, since entry 0 counts the listed records. Together, listed and left_out cover
  // each slot counted by ReportRecord and ReportSlotsInHole.
  for (std::size_t rule = 1; rule < kRecordRuleCount; ++rule) facts.left_out += facts.counts[rule];
  facts.slots_read = s.Access.SlotsRead;
  facts.user_filter = texts.Host(s.Check.UserFilter);
  facts.shown = s.Check.ShownCount;
  // The file a real run would write: where the user's own link leads, too.
  facts.list = Named(s.Config.OutputFilePath, s.Check.BirthdayDestination.host_path, texts);
  facts.list_from_config = s.Config.OutputDirectoryFromConfig;
  facts.list_way = ListWayName(s.Check.BirthdayDestination.way);
  facts.list_outcome = ListOutcome(s, texts);
  AddLogFacts(s, texts, facts);
  if (s.Check.ShowChange) facts.change = FactsOfChange(s, texts);
  // FinishCheckReport adds its warning about an empty list before it asks for these facts; a
  // warning added later would be missing from the summary.
  for (const std::string& warning : RunWarnings(s)) facts.warnings.push_back(texts.Host(warning));
  std::string reason;
  facts.status = StatusOfRun(s, reason);
  facts.error = texts.Host(reason);
  facts.rights = s.Start.Rights;
  return facts;
}

std::vector<std::string> RunWarnings(const ProgramState& s) {
  std::vector<std::string> warnings = s.Check.EarlyWarnings;
  warnings.insert(warnings.end(), s.End.Warnings.begin(), s.End.Warnings.end());
  return warnings;
}

// The reason is written only on failure and left as it was on success, so a caller that wants it
// empty has to pass an empty string, as FactsOfSummary does.
int StatusOfRun(const ProgramState& s, std::string& reason) {
  const dos::ListDestination& found = s.Check.BirthdayDestination;
  if (found.way != dos::ListWay::kRefused) return kStatusListWritten;
  reason = ListFailureText(s, found.reason);
  return kStatusCannotCreateList;
}

}  // namespace natalgen
