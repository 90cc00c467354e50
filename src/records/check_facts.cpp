#include "records/check_facts.h"

#include <algorithm>

#include "dos/cp437.h"
#include "dos/dos_names.h"
#include "records/birthday_list.h"
#include "records/record_selection.h"
#include "screen/error_screens.h"
#include "screen/standard_error.h"
#include "state/exit_status.h"

namespace natalgen {

const std::array<std::string_view, kRecordRuleCount> kRuleNames = {
    "listed",           "unused slot",    "profile empty or longer than 10 while EXCLUDE= is set",
    "excluded profile", "inactive",       "no name",
    "name too long",    "no usable town", "no birthday",
    "no alias",
};

namespace {

bool Version3(const ProgramState& s) { return s.Install.UserFileVersion >= 3; }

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
      if (!Version3(s)) return " (length " + value + ", not 3 to 37)";
      return " (town length " + value + ", alternative town length " +
             std::to_string(s.Record.RuleOtherValue) + ", not 3 to 30)";
    case RecordRule::kNoBirthday:
      return " (" + value + ")";
    case RecordRule::kNoAlias:
      return " (ALIAS=ONLY, alias length " + value + ")";
  }
  return {};
}

NamedFile Named(const std::string& dos_path) {
  const std::string name = dos_path.substr(0, dos_path.find('\0'));
  const std::string host = dos::HostPathOf(name);
  return {EscapeControlBytes(name), host == name ? std::string() : EscapeControlBytes(host)};
}

std::string Shown(const std::string& dos_path) {
  return EscapeControlBytes(NameWithHostPath(dos_path));
}

std::string UserFileSource(const ProgramState& s) {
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

std::string ListOutcome(const ProgramState& s) {
  const dos::ListDestination& found = s.Check.BirthdayDestination;
  switch (found.way) {
    case dos::ListWay::kRefused:
      return "a real run could not write it now: " +
             EscapeControlBytes(ListFailureText(s, found.reason));
    case dos::ListWay::kCreate:
      return "a real run would create it";
    case dos::ListWay::kReplace:
      return "a real run would replace it";
    case dos::ListWay::kWriteInPlace:
      return "a real run would write it over in place (" + EscapeControlBytes(found.reason) + ")";
  }
  return {};
}

void AddLogFacts(const ProgramState& s, SummaryFacts& facts) {
  const dos::LogAccess& log = s.Check.ErrorLog;
  facts.log = Named(s.Start.ErrorLogName);
  if (!log.refusal.empty()) {
    facts.log_way = "refused";
    facts.log_outcome =
        "a run that fails could not log its error: " + EscapeControlBytes(log.refusal) +
        " (the status stays the same)";
  } else if (log.exists) {
    facts.log_way = "append";
    facts.log_outcome = "a run that fails would append its error to it";
  } else {
    facts.log_way = "create";
    facts.log_outcome = "a run that fails would create it for its error";
  }
}

void AddSettings(const ProgramState& s, SummaryFacts& facts) {
  if (s.Config.ConfigFileRead) facts.config_file = Named(s.Config.ConfigFilePath);
  if (s.Config.OutputDirectoryFromConfig) {
    facts.path_setting = EscapeControlBytes(s.Config.OutputDirectoryAsTyped);
  }
  const std::size_t count =
      std::min(static_cast<std::size_t>(std::max<std::int16_t>(s.Config.ExcludedCount, 0)),
               s.Config.ExcludedProfiles.size() - 1);
  for (std::size_t i = 1; i <= count; ++i) {
    facts.excluded.push_back(ScreenText(s.Config.ExcludedProfiles[i], s.Check.ReportInUtf8));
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
  facts.settings_apply = Version3(s);
}

}  // namespace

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

SlotFacts FactsOfSlot(const ProgramState& s) {
  const bool utf8 = s.Check.ReportInUtf8;
  SlotFacts facts;
  facts.slot = s.Access.RecordNumber;
  facts.name = ScreenText(StoredUserName(s), utf8);
  facts.listed = s.Record.LeftOutBy == RecordRule::kListed;
  if (facts.listed) {
    std::string line;
    AppendBirthdayLine(s, line);
    facts.line = ScreenText(line, utf8);
  } else {
    facts.rule = kRuleNames[static_cast<std::size_t>(s.Record.LeftOutBy)];
    facts.reason = std::string(facts.rule) + RuleDetail(s);
  }
  if (Version3(s)) {
    facts.alias = ScreenText(StoredAlias(s), utf8);
    facts.profile = ScreenText(StoredProfile(s), utf8);
  }
  return facts;
}

SummaryFacts FactsOfSummary(const ProgramState& s) {
  SummaryFacts facts;
  AddSettings(s, facts);
  facts.user_file = Named(s.Install.UserFilePath);
  facts.user_file_source = UserFileSource(s);
  facts.layout = Version3(s) ? "3.x" : "2.x";
  facts.record_length = s.Access.RecordLength;
  facts.counts = s.Check.RuleCounts;
  facts.listed = facts.counts[0];
  for (std::size_t rule = 1; rule < kRecordRuleCount; ++rule) facts.left_out += facts.counts[rule];
  facts.slots_read = facts.listed + facts.left_out;
  facts.user_filter = EscapeControlBytes(s.Check.UserFilter);
  facts.shown = s.Check.ShownCount;
  // The file a real run would write: where the user's own link leads, too.
  const std::string& host = s.Check.BirthdayDestination.host_path;
  facts.list.name = EscapeControlBytes(s.Config.OutputFilePath);
  if (host != s.Config.OutputFilePath) facts.list.host_path = EscapeControlBytes(host);
  facts.list_from_config = s.Config.OutputDirectoryFromConfig;
  facts.list_way = ListWayName(s.Check.BirthdayDestination.way);
  facts.list_outcome = ListOutcome(s);
  AddLogFacts(s, facts);
  std::string reason;
  facts.status = StatusOfRun(s, reason);
  return facts;
}

int StatusOfRun(const ProgramState& s, std::string& reason) {
  const dos::ListDestination& found = s.Check.BirthdayDestination;
  if (found.way != dos::ListWay::kRefused) return kStatusListWritten;
  reason = ListFailureText(s, found.reason);
  return kStatusCannotCreateList;
}

}  // namespace natalgen
