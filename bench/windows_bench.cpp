// The speed of natalgen.exe under Wine on large user files, against the Windows build of
// the job-limit program (bench_limit.exe) under the same Wine, in alternating rounds; and
// what a Windows program's start alone costs there (natalgen.exe --version).
//
// Usage: natalgen_windows_bench WINE NATALGEN_EXE LIMIT_EXE MKUSERFILE WORKDIR [ROUNDS]
// (run with a Wine server kept up, as tools/wine-session does).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "bench/rounds.h"
#include "bench/timed_run.h"

namespace fs = std::filesystem;
using natalgen::bench::BenchInput;
using natalgen::bench::Case;
using natalgen::bench::Command;
using natalgen::bench::Median;
using natalgen::bench::MedianRatio;
using natalgen::bench::MustRun;
using natalgen::bench::RunRounds;
using natalgen::bench::Verdict;

namespace {

// The host path as Wine's drive Z: names it.
std::string OnDriveZ(const fs::path& path) {
  std::string windows = "Z:" + path.string();
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

// What Wine needs of the benchmark's own environment to find its prefix and server.
std::vector<std::string> WineEnvironment() {
  std::vector<std::string> environment = {"WINEDEBUG=-all", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
  for (const char* name : {"WINEPREFIX", "HOME", "USER"})
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  return environment;
}

bool MeasureBoard(const std::string& title, const std::string& wine, const fs::path& natalgen,
                  const fs::path& limit, const BenchInput& input, const fs::path& out, int rounds) {
  const std::string dir = input.path.parent_path().string();
  const std::vector<std::string> environment = WineEnvironment();
  std::vector<Case> cases = {
      {"natalgen.exe, no console",
       {{wine, natalgen.string(), OnDriveZ(out) + "\\"}, dir, false, environment},
       {}},
      {"job limit (bench_limit.exe)",
       {{wine, limit.string(), OnDriveZ(input.path), std::to_string(input.version),
         OnDriveZ(out / "LIMIT.BIR")},
        dir,
        false,
        environment},
       {}},
  };
  long peak_kib = 0;
  RunRounds(cases, rounds, peak_kib, {});
  std::printf("\n%s (%.1f MB), %d rounds, medians:\n", title.c_str(),
              static_cast<double>(fs::file_size(input.path)) / 1e6, rounds);
  for (const Case& c : cases) std::printf("  %-30s %8.4f s\n", c.label, Median(c.seconds));
  const double ratio = MedianRatio(cases[0], cases[1]);
  std::printf("  natalgen.exe: %.2fx the job limit (goal < 2x: %s)\n", ratio, Verdict(ratio < 2.0));
  return ratio < 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: natalgen_windows_bench WINE NATALGEN_EXE LIMIT_EXE MKUSERFILE WORKDIR "
                 "[ROUNDS]\n");
    return 2;
  }
  const std::string wine = argv[1];
  const fs::path natalgen = fs::absolute(argv[2]);
  const fs::path limit = fs::absolute(argv[3]);
  const fs::path mkuserfile = fs::absolute(argv[4]);
  const fs::path work = fs::absolute(argv[5]);
  const int rounds = argc > 6 ? std::max(1, std::atoi(argv[6])) : 9;

  const fs::path out = work / "windows-out";
  fs::create_directories(out);
  const BenchInput v3 = natalgen::bench::MakeBenchInput(mkuserfile, work / "v3", 3, 32767);
  const BenchInput v2 = natalgen::bench::MakeBenchInput(mkuserfile, work / "v2", 2, 200000);

  std::vector<double> start;
  const Command version{
      {wine, natalgen.string(), "--version"}, out.string(), false, WineEnvironment()};
  for (int i = -1; i < rounds; ++i) {
    const double seconds = MustRun("natalgen.exe --version", version).seconds;
    if (i >= 0) start.push_back(seconds);
  }
  std::printf("a Windows program's start under this Wine (natalgen.exe --version): %.4f s\n",
              Median(start));
  const bool v3_met = MeasureBoard("3.x ALLUSERS.DAT, 32,767 records of 1,024 bytes", wine,
                                   natalgen, limit, v3, out, rounds);
  const bool v2_met = MeasureBoard("2.x USERFILE.DAT, 200,000 records of 258 bytes", wine, natalgen,
                                   limit, v2, out, rounds);
  std::printf("\nall goals: %s\n", v3_met && v2_met ? "met" : "not all met");
  return 0;
}
