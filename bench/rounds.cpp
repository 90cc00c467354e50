/*
 * Runs commands in rotating order, ends the program on the first failure, and reduces the
 * collected times to medians.
 */
#include "bench/rounds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace natalgen::bench {

// Sorts its own copy, so the caller's times stay in round order, which MedianRatio relies on.
// There must be at least one value.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

RunResult MustRun(const char* label, const Command& command) {
  RunResult r = TimedRun(command);
  if (r.status != 0) {
    std::fprintf(stderr, "natalgen_bench: %s ended with status %d\n", label, r.status);
    std::exit(1);
  }
  return r;
}

void RunRounds(std::vector<Case>& cases, int rounds, long& peak_kib,
               const std::vector<std::size_t>& measured_cases) {
  for (int round = -1; round < rounds; ++round) {
    for (std::size_t k = 0; k < cases.size(); ++k) {
      // With five cases the warm-up starts at case 0 and round 0 runs 1, 2, 3, 4, 0.
      const std::size_t index = (k + static_cast<std::size_t>(round + 1)) % cases.size();
      RunResult r = MustRun(cases[index].label, cases[index].command);
      cases[index].output_bytes = r.output_bytes;
      // The warm-up's peak counts as well, though its time does not.
      if (std::find(measured_cases.begin(), measured_cases.end(), index) != measured_cases.end())
        peak_kib = std::max(peak_kib, r.peak_kib);
      if (round >= 0) cases[index].seconds.push_back(r.seconds);
    }
  }
}

double MedianRatio(const Case& a, const Case& b) {
  std::vector<double> ratios;
  // Pairs times by round, so b needs at least as many as a.
  for (std::size_t i = 0; i < a.seconds.size(); ++i) ratios.push_back(a.seconds[i] / b.seconds[i]);
  return Median(ratios);
}

}  // namespace natalgen::bench
