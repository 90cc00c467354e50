#pragma once
// The dry run's report as JSON Lines, for the sysop's own tools: one object a slot, then
// one for the summary, each on a line of its own.

#include <string>

#include "records/check_facts.h"

namespace natalgen {

// {"type":"slot","slot":1,"name":"PAT SAMPLE","listed":true,"line":"B07041962 ...",
// "alias":"Patty","profile":"REGULAR"}; a left-out slot has "rule" and "reason" for "line".
std::string JsonLine(const SlotFacts& facts);

// {"type":"summary",...}: the summary's facts under names of their own.
std::string JsonSummary(const SummaryFacts& facts);

}  // namespace natalgen
