#pragma once
// The dry run's report as JSON Lines, for the sysop's own tools: one object a slot, then
// one for the summary, each on a line of its own. The texts are Unicode whatever the locale.

#include <string>
#include <string_view>
#include <vector>

#include "records/check_facts.h"

namespace natalgen {

// The version of the objects' form, raised when a field changes its meaning or goes.
inline constexpr int kJsonSchema = 1;

// {"type":"slot","slot":1,"name":"PAT SAMPLE","listed":true,"line":"B07041962 ...",
// "alias":"Patty","profile":"REGULAR","town":"Anytown, NY","birthday":"1962-07-04"}; a
// left-out slot has "rule_id", "rule" and "reason" for "line".
std::string JsonLine(const SlotFacts& facts);

// {"type":"hole","first":2,"last":1000,"listed":false,"rule_id":"no_name","rule":"no name",
// "reason":"no name (length 0)"}.
std::string JsonHoleLine(const HoleFacts& facts);

// {"type":"summary","schema":1,...}: the summary's facts under names of their own; with
// --diff, after the lines of the change, {"type":"change","change":"remove","line":...}.
std::string JsonSummary(const SummaryFacts& facts);

// The summary of a run that ended before its report: the status, why (the host's bytes), and
// the warnings told before.
std::string JsonEndingSummary(int status, std::string_view error,
                              const std::vector<std::string>& warnings);

}  // namespace natalgen
