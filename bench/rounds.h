#pragma once
// Timed runs of several commands in alternating rounds, and their medians.

#include <cstddef>
#include <vector>

#include "bench/timed_run.h"

namespace natalgen::bench {

struct Case {
  const char* label;
  Command command;
  std::vector<double> seconds;
  long output_bytes = 0;  // what its last run wrote to the terminal
};

double Median(std::vector<double> values);

// The run of the command; the benchmark ends (status 1) when it does not end with 0.
RunResult MustRun(const char* label, const Command& command);

// Runs every case once a round, each round starting one case later, after one warm-up
// round that brings the files into the page cache and is not counted; peak_kib grows to
// the largest peak of the cases listed in measured_cases.
void RunRounds(std::vector<Case>& cases, int rounds, long& peak_kib,
               const std::vector<std::size_t>& measured_cases);

// The median over the rounds of case a's time over case b's in the same round.
double MedianRatio(const Case& a, const Case& b);

// How a goal came out, for the report.
inline const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace natalgen::bench
