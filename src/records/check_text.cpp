/*
 * Builds the report's text as strings from fact structures; it writes nothing itself and reads no
 * program state, so a result depends only on the facts passed in. TextLine and TextHoleLine each
 * give one finished line, while TextSummary joins SettingsText's lines, the file and count lines
 * and, when a comparison was made, ChangeText's. These pieces end in a line feed and can be
 * written one after another; FileText and Quoted give fragments for use inside a line.
 */
#include "records/check_text.h"

namespace natalgen {

namespace {

// With name A, DOS name B and host path /c this gives "A, to DOS B (/c)"; an empty part drops out
// together with its punctuation.
std::string FileText(const NamedFile& file) {
  const std::string name =
      file.dos_name.empty() ? file.name : file.name + ", to DOS " + file.dos_name;
  return file.host_path.empty() ? name : name + " (" + file.host_path + ")";
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// What NATALGEN.CFG set, a key a line.
std::string SettingsText(const SummaryFacts& facts) {
  std::string text = "NATALGEN.CFG: " +
                     (facts.config_file ? FileText(*facts.config_file)
                                        : std::string("none (not in the current directory, "
                                                      "nor along PATH)")) +
                     "\n";
  // The blank in " not set" tells a missing setting from a value: a PATH= that is present but
  // empty shows as a bare "PATH=".
  text += "  PATH=" + (facts.path_setting ? *facts.path_setting : std::string(" not set")) + "\n";
  std::string excluded;
  for (const std::string& profile : facts.excluded)
    excluded += (excluded.empty() ? "" : " ") + profile;
  text += "  EXCLUDE=" + (excluded.empty() ? std::string(" not set") : excluded);
  if (facts.excluded_past_room > 0) {
    text += " (" + std::to_string(facts.excluded_past_room) + " more found no room)";
  }
  text +=
      "\n  ALIAS=" + (facts.alias_setting.empty() ? std::string(" not set") : facts.alias_setting) +
      "\n";
  if (!facts.settings_apply) text += "  EXCLUDE= and ALIAS= do not apply to a 2.x file\n";
  return text;
}

// The lines TODAY.BIR would lose, then those it would gain, then the counts.
std::string ChangeText(const ChangeFacts& change) {
  // A note stands in for the whole comparison, so no lines and no counts follow it.
  if (!change.note.empty()) return "diff: not shown: " + change.note + "\n";
  std::string text;
  for (const std::string& line : change.removed) text += "- " + line + "\n";
  for (const std::string& line : change.added) text += "+ " + line + "\n";
  // Old lines A, B against new lines B, C give "- A", "+ C" and "1 removed, 1 added, 1 unchanged".
  return text + "diff: " + std::to_string(change.removed.size()) + " removed, " +
         std::to_string(change.added.size()) + " added, " + std::to_string(change.kept) +
         " unchanged\n";
}

}  // namespace

std::string TextLine(const SlotFacts& facts) {
  std::string line = std::to_string(facts.slot) + " " + Quoted(facts.name) + " ";
  line += facts.listed ? "listed: " + facts.line : "left out: " + facts.reason;
  std::string record;
  // Presence decides, not content: an alias that is there but empty still shows as alias "".
  if (facts.alias) record = "alias " + Quoted(*facts.alias);
  if (facts.profile)
    record += (record.empty() ? "" : ", ") + std::string("profile ") + Quoted(*facts.profile);
  if (!record.empty()) line += " | " + record;
  return line + "\n";
}

std::string TextHoleLine(const HoleFacts& facts) {
  return "slots " + std::to_string(facts.first) + "-" + std::to_string(facts.last) +
         ": hole, left out: " + facts.reason + "\n";
}

std::string TextSummary(const SummaryFacts& facts) {
  std::string text = SettingsText(facts);
  text += "user file: " + FileText(facts.user_file) + "\n  " + facts.user_file_source + "\n";
  text += "layout: " + facts.layout + ", records of " + std::to_string(facts.record_length) +
          " bytes\n";
  text += "slots read: " + std::to_string(facts.slots_read) + "\n";
  if (!facts.user_filter.empty()) {
    text += "shown: " + std::to_string(facts.shown) + " (name or alias holds " +
            Quoted(facts.user_filter) + ")\n";
  }
  text += "listed: " + std::to_string(facts.listed) + "\n";
  text += "left out: " + std::to_string(facts.left_out) + "\n";
  // Starts at 1, so entry 0 stays out of the breakdown; a rule that left nothing out still gets
  // its line, with 0.
  for (std::size_t rule = 1; rule < kRecordRuleCount; ++rule) {
    text += "  " + std::string(kRuleNames[rule]) + ": " + std::to_string(facts.counts[rule]) + "\n";
  }
  // PATH= is named only when both facts hold; testing config_file here also guards the dereference
  // behind it.
  text += "TODAY.BIR: " + FileText(facts.list) + "\n  from " +
          (facts.list_from_config && facts.config_file ? "PATH= in " + FileText(*facts.config_file)
                                                       : std::string("the command line")) +
          "\n  " + facts.list_outcome + "\n";
  text += "NATALGEN.ERR: " + FileText(facts.log) + "\n  " + facts.log_outcome + "\n";
  if (facts.rights.changed) {
    const std::string uid = "uid " + std::to_string(facts.rights.user_id);
    text += "works as: " +
            (facts.rights.user_name.empty() ? uid : facts.rights.user_name + " (" + uid + ")") +
            "\n";
  }
  if (facts.change) text += ChangeText(*facts.change);
  return text;
}

}  // namespace natalgen
