#pragma once
// The dry run's report as text: a line per slot, then the summary.

#include <string>

#include "records/check_facts.h"

namespace natalgen {

// 'N "NAME" listed: LINE' or 'N "NAME" left out: RULE', and for a 3.x record, behind
// " | ", the alias and the profile: 'alias "Tom", profile "TWIT"'.
std::string TextLine(const SlotFacts& facts);

// 'slots N-M: hole, left out: RULE'.
std::string TextHoleLine(const HoleFacts& facts);

// The summary's lines.
std::string TextSummary(const SummaryFacts& facts);

}  // namespace natalgen
