/*
 * Formats the facts of the dry run as JSON Lines, building each object as a string in a JsonObject
 * and ending it with a newline. Texts are escaped by JsonString on their way in, while numbers,
 * flags, nulls and nested objects go in through Raw as finished JSON. Nearly all texts arrive as
 * UTF-8, already converted when the facts were made; only the user name of the rights and the
 * texts of JsonEndingSummary are converted here. Nothing is written out here: the callers get
 * whole lines and send them to standard output.
 */
#include "records/check_json.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "dos/utf8_text.h"

namespace natalgen {

namespace {

void AppendCodeEscape(std::string& json, unsigned code) {
  // Room for the backslash, the u, four digits and the closing NUL, 7 bytes in all, with one to
  // spare. The codes passed here are at most 0x9F, so four digits are enough.
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
  json += escaped;
}

// A JSON string of UTF-8 text, with the escapes of JSON and every control character as one
// (C0, DEL and the C1 controls U+0080-U+009F), so that a reader that prints it prints no
// control.
std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    // At the last byte next is 0, which lies outside 0x80 to 0x9F, so a 0xC2 that ends the text is
    // copied and nothing is read past the end.
    const unsigned next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0U;
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendCodeEscape(json, byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      AppendCodeEscape(json, next);
      ++at;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// Members joined into one object, each added as "name":value.
class JsonObject {
 public:
  JsonObject& Text(std::string_view name, std::string_view value) {
    return Raw(name, JsonString(value));
  }
  JsonObject& TextOrNull(std::string_view name, const std::optional<std::string>& value) {
    return Raw(name, value ? JsonString(*value) : "null");
  }
  JsonObject& Number(std::string_view name, std::int64_t value) {
    return Raw(name, std::to_string(value));
  }
  JsonObject& Flag(std::string_view name, bool value) {
    return Raw(name, value ? "true" : "false");
  }
  // The value must already be valid JSON, since it is neither quoted nor checked; the name is
  // escaped here. A name added twice would appear twice, so callers keep the names apart.
  JsonObject& Raw(std::string_view name, const std::string& json) {
    members_ += (members_.empty() ? "" : ",") + JsonString(name) + ":" + json;
    return *this;
  }
  std::string Object() const { return "{" + members_ + "}"; }
  std::string Line() const { return Object() + "\n"; }

 private:
  std::string members_;
};

// Turns the facts' sign for "none", an empty string, into a missing value, which TextOrNull writes
// as null.
std::optional<std::string> Given(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// "user_file", "user_file_host", the name as DOS makes it on a mapped drive where that
// differs, and the hex of either path when it is not UTF-8.
void AddFile(JsonObject& object, const std::string& field, const NamedFile& file) {
  // The _host member is present in each case, null when the DOS name and the host name are the
  // same, while the _dos and hex members appear only when they have something to say.
  object.Text(field, file.name).TextOrNull(field + "_host", Given(file.host_path));
  if (!file.dos_name.empty()) object.Text(field + "_dos", file.dos_name);
  if (!file.name_hex.empty()) object.Text(field + "_hex", file.name_hex);
  if (!file.host_hex.empty()) object.Text(field + "_host_hex", file.host_hex);
}

std::string JsonTexts(const std::vector<std::string>& texts) {
  std::string json;
  // Even an empty text adds its two quotes, so json is empty only before the first element and the
  // commas come out right: two empty texts give ["",""], and no texts give [].
  for (const std::string& text : texts) json += (json.empty() ? "" : ",") + JsonString(text);
  return "[" + json + "]";
}

std::string JsonCounts(const SummaryFacts& facts) {
  JsonObject counts;
  // Rule 0 is skipped because the summary gives the listed records in a member of their own. Rules
  // that left no one out are written as 0, so the set of names stays the same from run to run.
  for (std::size_t rule = 1; rule < kRecordRuleCount; ++rule) {
    counts.Number(kRuleIds[rule], facts.counts[rule]);
  }
  return counts.Object();
}

// The members that end every summary: the warnings, the status and why it is not 0.
void AddEnding(JsonObject& summary, const std::vector<std::string>& warnings, int status,
               const std::string& error) {
  summary.Raw("warnings", JsonTexts(warnings));
  summary.Number("status", status).TextOrNull("error", Given(error));
}

}  // namespace

std::string JsonLine(const SlotFacts& facts) {
  JsonObject slot;
  slot.Text("type", "slot").Number("slot", facts.slot).Text("name", facts.name);
  slot.Flag("listed", facts.listed);
  if (facts.listed) {
    slot.Text("line", facts.line);
  } else {
    slot.Text("rule_id", facts.rule_id).Text("rule", facts.rule).Text("reason", facts.reason);
  }
  // Absent altogether for a 2.x record, which has no such fields, whereas the town and the
  // birthday below are always members and become null when their step was not reached.
  if (facts.alias) slot.Text("alias", *facts.alias);
  if (facts.profile) slot.Text("profile", *facts.profile);
  slot.TextOrNull("town", facts.town).TextOrNull("birthday", facts.birthday);
  return slot.Line();
}

std::string JsonHoleLine(const HoleFacts& facts) {
  JsonObject hole;
  hole.Text("type", "hole").Number("first", facts.first).Number("last", facts.last);
  hole.Flag("listed", false).Text("rule_id", facts.rule_id).Text("rule", facts.rule);
  return hole.Text("reason", facts.reason).Line();
}

std::string JsonSummary(const SummaryFacts& facts) {
  std::string lines;
  // The changed lines come before the summary as objects of their own, removals first, so the
  // summary stays the last line. When the comparison failed, both lists are empty and only the
  // note in "diff" tells of it.
  if (facts.change) {
    for (const auto& [way, changed] :
         {std::pair{"remove", &facts.change->removed}, {"add", &facts.change->added}}) {
      for (const std::string& line : *changed) {
        lines += JsonObject().Text("type", "change").Text("change", way).Text("line", line).Line();
      }
    }
  }
  JsonObject summary;
  summary.Text("type", "summary").Number("schema", kJsonSchema);
  if (facts.config_file) {
    AddFile(summary, "config_file", *facts.config_file);
  } else {
    // Both names are written as null, so a reader finds the same two members whether or not
    // NATALGEN.CFG was read.
    summary.Raw("config_file", "null").Raw("config_file_host", "null");
  }
  summary.TextOrNull("path", facts.path_setting);
  summary.Raw("exclude", JsonTexts(facts.excluded));
  summary.Number("exclude_without_room", facts.excluded_past_room);
  summary.TextOrNull("alias", Given(facts.alias_setting));
  summary.Flag("settings_apply", facts.settings_apply);
  AddFile(summary, "user_file", facts.user_file);
  summary.Text("user_file_source", facts.user_file_source);
  summary.Text("layout", facts.layout).Number("record_length", facts.record_length);
  summary.Number("slots_read", facts.slots_read);
  summary.TextOrNull("user", Given(facts.user_filter));
  summary.Number("shown", facts.shown);
  summary.Number("listed", facts.listed).Number("left_out", facts.left_out);
  summary.Raw("left_out_by", JsonCounts(facts));
  AddFile(summary, "today_bir", facts.list);
  summary.Text("today_bir_from", facts.list_from_config ? "PATH=" : "command line")
      .Text("today_bir_way", facts.list_way)
      .Text("today_bir_outcome", facts.list_outcome);
  AddFile(summary, "error_log", facts.log);
  summary.Text("error_log_way", facts.log_way).Text("error_log_outcome", facts.log_outcome);
  if (facts.rights.changed) {
    // The rights keep the user name as raw host bytes, unlike the texts around it, so it is
    // converted here. An empty name becomes null, and the user id still tells who it is.
    summary.TextOrNull("works_as", Given(dos::BytesAsUnicode(facts.rights.user_name)));
    summary.Number("works_as_uid", facts.rights.user_id);
  }
  if (facts.change) {
    JsonObject diff;
    // "diff" takes three forms: null when no comparison was asked for, counts with a null note
    // when it was made, and null counts with a note when it could not be. Null rather than 0 keeps
    // a failed comparison from reading as one without changes.
    if (facts.change->note.empty()) {
      diff.Number("removed", static_cast<std::int64_t>(facts.change->removed.size()))
          .Number("added", static_cast<std::int64_t>(facts.change->added.size()))
          .Number("unchanged", facts.change->kept)
          .Raw("note", "null");
    } else {
      diff.Raw("removed", "null").Raw("added", "null").Raw("unchanged", "null");
      diff.Text("note", facts.change->note);
    }
    summary.Raw("diff", diff.Object());
  } else {
    summary.Raw("diff", "null");
  }
  AddEnding(summary, facts.warnings, facts.status, facts.error);
  return lines + summary.Line();
}

std::string JsonEndingSummary(int status, std::string_view error,
                              const std::vector<std::string>& warnings) {
  // No SummaryFacts exist for a run that ended early, so the warnings and the error come as host
  // bytes and are made Unicode here. The type and the schema match the full summary, so a tool can
  // find the status in the same place.
  std::vector<std::string> texts;
  for (const std::string& warning : warnings) texts.push_back(dos::BytesAsUnicode(warning));
  JsonObject summary;
  summary.Text("type", "summary").Number("schema", kJsonSchema);
  AddEnding(summary, texts, status, dos::BytesAsUnicode(error));
  return summary.Line();
}

}  // namespace natalgen
