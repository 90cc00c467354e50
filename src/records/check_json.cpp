/*
 * Builds the JSON by joining strings. JsonString quotes and escapes each text, JsonObject collects
 * members in the order of the calls, and JsonLine and JsonSummary end their object with the one
 * real line break, as those inside values are escaped. A value that does not exist is left out of
 * a slot's object but written as null in the summary, so the summary has the same members in every
 * run.
 */
#include "records/check_json.h"

#include <cstdio>
#include <optional>

#include "screen/standard_error.h"

namespace natalgen {

namespace {

// A JSON string: always UTF-8, whatever the locale, since a JSON reader takes nothing else,
// so a byte that is not UTF-8 is escaped as elsewhere (\xNN); then the escapes of JSON.
std::string JsonString(std::string_view text) {
  // The two escapes have to come in this order: a byte 0xFF that is not UTF-8 first becomes \xFF,
  // and then its backslash is doubled, so a JSON reader gets the four characters \xFF back. The
  // other way round, the backslash would stay single, and \x is no valid JSON escape.
  std::string json = "\"";
  for (const char c : EscapeControlBytes(text, true)) {
    // Unsigned, so that the bytes of a multi-byte UTF-8 character, 0x80 and up, are copied as they
    // are instead of counting as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// Members joined into one object, each added as "name":value.
class JsonObject {
 public:
  // The adding methods return the object itself so that calls can be chained, and all of them end
  // in Raw.
  JsonObject& Text(std::string_view name, std::string_view value) {
    return Raw(name, JsonString(value));
  }
  // No value gives null, whereas an empty text gives "", so the two stay distinct for the reader.
  JsonObject& TextOrNull(std::string_view name, const std::optional<std::string>& value) {
    return Raw(name, value ? JsonString(*value) : "null");
  }
  JsonObject& Number(std::string_view name, std::int64_t value) {
    return Raw(name, std::to_string(value));
  }
  JsonObject& Flag(std::string_view name, bool value) {
    return Raw(name, value ? "true" : "false");
  }
  // Takes json as it is, so the caller must pass a complete JSON value; only the name is quoted
  // here. The comma goes in front of each member but the first. A name added twice would appear
  // twice, as nothing checks for it.
  JsonObject& Raw(std::string_view name, const std::string& json) {
    members_ += (members_.empty() ? "" : ",") + JsonString(name) + ":" + json;
    return *this;
  }
  std::string Object() const { return "{" + members_ + "}"; }
  std::string Line() const { return Object() + "\n"; }

 private:
  std::string members_;
};

// Turns the empty text that means "same as the name" into no value, which the summary writes as
// null.
std::optional<std::string> HostPathOf(const NamedFile& file) {
  if (file.host_path.empty()) return std::nullopt;
  return file.host_path;
}

std::string JsonTexts(const std::vector<std::string>& texts) {
  std::string json;
  // Testing json for emptiness is enough to place the commas, since even an empty text adds its
  // two quotes. An empty list gives [].
  for (const std::string& text : texts) json += (json.empty() ? "" : ",") + JsonString(text);
  return "[" + json + "]";
}

std::string JsonCounts(const SummaryFacts& facts) {
  JsonObject counts;
  // Starts behind index 0, which counts the listed slots and has its own member. Rules with a
  // count of 0 are written too.
  for (std::size_t rule = 1; rule < kRecordRuleCount; ++rule) {
    counts.Number(kRuleNames[rule], facts.counts[rule]);
  }
  return counts.Object();
}

}  // namespace

std::string JsonLine(const SlotFacts& facts) {
  JsonObject slot;
  slot.Text("type", "slot").Number("slot", facts.slot).Text("name", facts.name);
  slot.Flag("listed", facts.listed);
  if (facts.listed) {
    slot.Text("line", facts.line);
  } else {
    slot.Text("rule", facts.rule).Text("reason", facts.reason);
  }
  if (facts.alias) slot.Text("alias", *facts.alias);
  if (facts.profile) slot.Text("profile", *facts.profile);
  return slot.Line();
}

std::string JsonSummary(const SummaryFacts& facts) {
  JsonObject summary;
  summary.Text("type", "summary");
  // This member and the next are both null when no configuration file was read; a null host alone
  // means that its path does not differ from the name.
  summary.TextOrNull("config_file", facts.config_file
                                        ? std::optional<std::string>(facts.config_file->name)
                                        : std::nullopt);
  summary.TextOrNull("config_file_host",
                     facts.config_file ? HostPathOf(*facts.config_file) : std::nullopt);
  summary.TextOrNull("path", facts.path_setting);
  summary.Raw("exclude", JsonTexts(facts.excluded));
  summary.Number("exclude_without_room", facts.excluded_past_room);
  summary.TextOrNull("alias", facts.alias_setting.empty()
                                  ? std::nullopt
                                  : std::optional<std::string>(facts.alias_setting));
  summary.Flag("settings_apply", facts.settings_apply);
  summary.Text("user_file", facts.user_file.name)
      .TextOrNull("user_file_host", HostPathOf(facts.user_file))
      .Text("user_file_source", facts.user_file_source);
  summary.Text("layout", facts.layout).Number("record_length", facts.record_length);
  summary.Number("slots_read", facts.slots_read);
  summary.TextOrNull("user", facts.user_filter.empty()
                                 ? std::nullopt
                                 : std::optional<std::string>(facts.user_filter));
  summary.Number("shown", facts.shown);
  summary.Number("listed", facts.listed).Number("left_out", facts.left_out);
  summary.Raw("left_out_by", JsonCounts(facts));
  summary.Text("today_bir", facts.list.name)
      .TextOrNull("today_bir_host", HostPathOf(facts.list))
      .Text("today_bir_from", facts.list_from_config ? "PATH=" : "command line")
      .Text("today_bir_way", facts.list_way)
      .Text("today_bir_outcome", facts.list_outcome);
  summary.Text("error_log", facts.log.name)
      .TextOrNull("error_log_host", HostPathOf(facts.log))
      .Text("error_log_way", facts.log_way)
      .Text("error_log_outcome", facts.log_outcome);
  summary.Number("status", facts.status);
  return summary.Line();
}

}  // namespace natalgen
