// The speed of natalgen on large user files, against the bare reads it cannot avoid (the
// floor) and cat, in alternating rounds; its peak memory; and the processor time that a
// 3-second advice-screen wait uses under a pseudo-terminal.
//
// Usage: natalgen_bench NATALGEN MKUSERFILE FLOOR WORKDIR [ROUNDS]

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "bench/timed_run.h"

namespace fs = std::filesystem;
using natalgen::bench::Command;
using natalgen::bench::RunResult;
using natalgen::bench::TimedRun;

namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown";
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

struct Case {
  const char* label;
  Command command;
  std::vector<double> seconds;
};

struct BoardFigures {
  double plain_to_floor, terminal_to_floor, plain_to_cat, terminal_to_cat;
  long peak_kib;
};

BoardFigures MeasureBoard(const std::string& title, const fs::path& natalgen, const fs::path& floor,
                          const natalgen::bench::BenchInput& input, const fs::path& out,
                          int rounds) {
  const std::string dir = input.path.parent_path().string();
  const std::string out_arg = out.string() + "/";
  std::vector<Case> cases = {
      {"natalgen, no terminal", {{natalgen.string(), out_arg}, dir, false}, {}},
      {"natalgen, pseudo-terminal", {{natalgen.string(), out_arg}, dir, true}, {}},
      {"floor (one read per record)",
       {{floor.string(), input.path.string(), std::to_string(input.version)}, dir, false},
       {}},
      {"cat > /dev/null", {{"/bin/cat", input.path.string()}, dir, false}, {}},
  };
  long peak_kib = 0;
  long terminal_bytes = 0;
  // One warm-up round brings the file into the page cache; it is not counted.
  for (int round = -1; round < rounds; ++round) {
    for (std::size_t k = 0; k < cases.size(); ++k) {
      Case& c = cases[(k + static_cast<std::size_t>(round + 1)) % cases.size()];
      RunResult r = TimedRun(c.command);
      if (r.status != 0) {
        std::fprintf(stderr, "natalgen_bench: %s ended with status %d\n", c.label, r.status);
        std::exit(1);
      }
      if (&c == &cases[0] || &c == &cases[1]) peak_kib = std::max(peak_kib, r.peak_kib);
      if (&c == &cases[1]) terminal_bytes = r.output_bytes;
      if (round >= 0) c.seconds.push_back(r.seconds);
    }
  }
  std::vector<double> plain_floor, terminal_floor, plain_cat, terminal_cat;
  for (std::size_t i = 0; i < static_cast<std::size_t>(rounds); ++i) {
    plain_floor.push_back(cases[0].seconds[i] / cases[2].seconds[i]);
    terminal_floor.push_back(cases[1].seconds[i] / cases[2].seconds[i]);
    plain_cat.push_back(cases[0].seconds[i] / cases[3].seconds[i]);
    terminal_cat.push_back(cases[1].seconds[i] / cases[3].seconds[i]);
  }
  BoardFigures f{Median(plain_floor), Median(terminal_floor), Median(plain_cat),
                 Median(terminal_cat), peak_kib};

  std::printf("\n%s (%.1f MB), %d rounds, medians:\n", title.c_str(),
              static_cast<double>(fs::file_size(input.path)) / 1e6, rounds);
  for (const Case& c : cases) std::printf("  %-30s %8.4f s\n", c.label, Median(c.seconds));
  std::printf("  no terminal:     %.2fx the floor (goal < 1.5x: %s), %.2fx cat\n", f.plain_to_floor,
              Verdict(f.plain_to_floor < 1.5), f.plain_to_cat);
  std::printf("  pseudo-terminal: %.2fx the floor (goal < 2x: %s), %.2fx cat\n",
              f.terminal_to_floor, Verdict(f.terminal_to_floor < 2.0), f.terminal_to_cat);
  std::printf("  written to the pseudo-terminal: %.1f KB per run\n",
              static_cast<double>(terminal_bytes) / 1000.0);
  std::printf("  peak memory of natalgen: %.2f MiB (goal < 8 MiB: %s)\n",
              static_cast<double>(peak_kib) / 1024.0, Verdict(peak_kib < 8 * 1024));
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: natalgen_bench NATALGEN MKUSERFILE FLOOR WORKDIR [ROUNDS]\n");
    return 2;
  }
  const fs::path natalgen = fs::absolute(argv[1]);
  const fs::path mkuserfile = fs::absolute(argv[2]);
  const fs::path floor = fs::absolute(argv[3]);
  const fs::path work = fs::absolute(argv[4]);
  const int rounds = argc > 5 ? std::max(1, std::atoi(argv[5])) : 9;

  fs::create_directories(work / "out");
  fs::create_directories(work / "advice");
  auto v3 = natalgen::bench::MakeBenchInput(mkuserfile, work / "v3", 3, 32767);
  auto v2 = natalgen::bench::MakeBenchInput(mkuserfile, work / "v2", 2, 200000);

  std::printf("machine: %ld processors, %s\n", sysconf(_SC_NPROCESSORS_ONLN), CpuModel().c_str());
  MeasureBoard("3.x ALLUSERS.DAT, 32,767 records of 1,024 bytes", natalgen, floor, v3, work / "out",
               rounds);
  MeasureBoard("2.x USERFILE.DAT, 200,000 records of 258 bytes", natalgen, floor, v2, work / "out",
               rounds);

  // The instruction screen: no argument and no NATALGEN.CFG, so a 3-second wait.
  double worst_cpu = 0, wall = 0;
  for (int i = 0; i < 2; ++i) {
    RunResult r = TimedRun({{natalgen.string()}, (work / "advice").string(), true});
    worst_cpu = std::max(worst_cpu, r.cpu_seconds);
    wall = r.seconds;
  }
  std::printf(
      "\nadvice-screen wait under a pseudo-terminal: %.4f s of processor time in %.2f s"
      " (goal < 0.05 s: %s)\n",
      worst_cpu, wall, Verdict(worst_cpu < 0.05));
  return 0;
}
