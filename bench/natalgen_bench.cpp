// The speed of natalgen on large user files, against the job-limit program (the whole job
// done the fastest plain way: bench_limit), the bare reads of one record per record (the
// floor) and cat, in alternating rounds; the fixed cost of a run along a 12-directory
// search path; how the time grows with millions of records; its peak memory; and the
// processor time that a 3-second advice-screen wait uses under a pseudo-terminal; and a
// run that finds its user file by an emulator's alias in a directory of 160,000 entries; and
// a sparse user file of 2^62 bytes.
//
// Usage: natalgen_bench NATALGEN MKUSERFILE FLOOR LIMIT WORKDIR [ROUNDS]

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
using natalgen::bench::RunResult;
using natalgen::bench::RunRounds;
using natalgen::bench::TimedRun;
using natalgen::bench::Verdict;

namespace {

std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown";
}

struct Goals {
  bool met = true;
  void Check(bool ok) { met = met && ok; }
};

// A board as a sysop has it: drive C: is the board's directory, and MAKEWILD.DAT beside the
// user file names it, so that the run finds it where it starts, not at the end of the path.
void MeasureBoard(const std::string& title, const fs::path& natalgen, const fs::path& floor,
                  const fs::path& limit, const BenchInput& input, const fs::path& out, int rounds,
                  double goal, long& peak_kib, Goals& goals) {
  const std::string dir = input.path.parent_path().string();
  const std::string version = std::to_string(input.version);
  natalgen::bench::WriteMakewild(input.path.parent_path() / "MAKEWILD.DAT", "C:\\");
  const std::vector<std::string> board = {"NATALGEN_DRIVES=C=" + dir};
  std::vector<Case> cases = {
      {"natalgen, no terminal", {{natalgen.string(), out.string() + "/"}, dir, false, board}, {}},
      {"natalgen, pseudo-terminal",
       {{natalgen.string(), out.string() + "/"}, dir, true, board},
       {}},
      {"job limit (bench_limit)",
       {{limit.string(), input.path.string(), version, (out / "LIMIT.BIR").string()}, dir, false},
       {}},
      {"floor (one read per record)",
       {{floor.string(), input.path.string(), version}, dir, false},
       {}},
      {"cat > /dev/null", {{"/bin/cat", input.path.string()}, dir, false}, {}},
  };
  long board_peak_kib = 0;
  RunRounds(cases, rounds, board_peak_kib, {0, 1});
  peak_kib = std::max(peak_kib, board_peak_kib);

  std::printf("\n%s (%.1f MB), %d rounds, medians:\n", title.c_str(),
              static_cast<double>(fs::file_size(input.path)) / 1e6, rounds);
  for (const Case& c : cases) std::printf("  %-30s %8.4f s\n", c.label, Median(c.seconds));
  const double plain = MedianRatio(cases[0], cases[2]);
  const double pty = MedianRatio(cases[1], cases[2]);
  goals.Check(plain < goal && pty < 2.0);
  std::printf(
      "  no terminal:     %.2fx the job limit (goal < %.3gx: %s), %.2fx the floor, %.2fx cat\n",
      plain, goal, Verdict(plain < goal), MedianRatio(cases[0], cases[3]),
      MedianRatio(cases[0], cases[4]));
  std::printf(
      "  pseudo-terminal: %.2fx the job limit (goal < 2x: %s), %.2fx the floor, %.2fx cat\n", pty,
      Verdict(pty < 2.0), MedianRatio(cases[1], cases[3]), MedianRatio(cases[1], cases[4]));
  std::printf("  written to the pseudo-terminal: %.1f KB per run\n",
              static_cast<double>(cases[1].output_bytes) / 1000.0);
  std::printf("  peak memory of natalgen: %.2f MiB\n",
              static_cast<double>(board_peak_kib) / 1024.0);
}

// From the start of a run to its first read of the user file, beyond what a start that
// only prints the version takes: with MAKEWILD.DAT in the last of 12 search-path
// directories, and with no MAKEWILD.DAT at all, so that every one of the path search's
// attempts runs; and the whole run of the one-user board against the whole --version,
// beside the job limit's own run on that board (its reads, and the flushed list moved into
// place), which no run of the job can go below.
void MeasureFixedCost(const fs::path& natalgen, const fs::path& limit,
                      const natalgen::bench::SearchPathBoard& board, int rounds, Goals& goals) {
  const std::string drives = "NATALGEN_DRIVES=C=" + board.root.string();
  const std::string dir = board.board.string();
  const std::string found_path = "PATH=" + board.path_found;
  const std::string absent_path = "PATH=" + board.path_absent;
  const Command version{{natalgen.string(), "--version"}, dir, false, {drives, found_path}};
  const Command found{
      {natalgen.string(), "C:\\OUT\\"}, dir, false, {drives, found_path}, board.user_file.string()};
  const Command absent{{natalgen.string(), "C:\\OUT\\"},
                       dir,
                       false,
                       {drives, absent_path},
                       board.user_file.string()};
  const Command limit_run{
      {limit.string(), board.user_file.string(), "3", (board.root / "out" / "LIMIT.BIR").string()},
      dir,
      false};
  std::vector<double> found_cost, absent_cost, whole_ratio, limit_ratio;
  const int runs = std::max(3 * rounds, 21);
  for (int i = -1; i < runs; ++i) {
    const double bare = MustRun("natalgen --version", version).seconds;
    const RunResult with_makewild = MustRun("natalgen, MAKEWILD.DAT found", found);
    const RunResult without = MustRun("natalgen, no MAKEWILD.DAT", absent);
    const double least = MustRun("job limit", limit_run).seconds;
    if (with_makewild.first_read_seconds < 0 || without.first_read_seconds < 0) {
      std::fprintf(stderr, "natalgen_bench: the one-user board's user file was never read\n");
      std::exit(1);
    }
    if (i < 0) continue;
    found_cost.push_back(with_makewild.first_read_seconds - bare);
    whole_ratio.push_back(with_makewild.seconds / bare);
    limit_ratio.push_back(least / bare);
    absent_cost.push_back(without.first_read_seconds - bare);
  }
  const double found_ms = Median(found_cost) * 1000;
  const double absent_ms = Median(absent_cost) * 1000;
  const double whole = Median(whole_ratio);
  goals.Check(found_ms < 1 && absent_ms < 3 && whole < 1.5);
  std::printf(
      "\nfixed cost, start to the first read of a one-user file, beyond --version (%d runs):\n",
      runs);
  std::printf("  MAKEWILD.DAT in the 12th search-path directory: %.2f ms (goal < 1 ms: %s)\n",
              found_ms, Verdict(found_ms < 1));
  std::printf("  no MAKEWILD.DAT, all 21 path searches:         %.2f ms (goal < 3 ms: %s)\n",
              absent_ms, Verdict(absent_ms < 3));
  std::printf(
      "  the whole one-user run, MAKEWILD.DAT found:     %.2fx --version (goal < 1.5x: %s)\n",
      whole, Verdict(whole < 1.5));
  std::printf("  the job limit on the one-user board:            %.2fx --version\n",
              Median(limit_ratio));
}

// The time per record on 2.x files of 1, 2 and 4 million records; linear when no file
// takes more than 15% longer a record than the smallest (the start is a smaller part of a
// larger run, so a larger file may well take less).
void MeasureGrowth(const fs::path& natalgen, const fs::path& mkuserfile, const fs::path& work,
                   long& peak_kib, Goals& goals) {
  const long millions[] = {1, 2, 4};
  std::vector<Case> cases;
  std::vector<std::string> labels;
  for (long m : millions) labels.push_back(std::to_string(m) + " million records");
  for (std::size_t i = 0; i < 3; ++i) {
    const BenchInput input = natalgen::bench::MakeBenchInput(
        mkuserfile, work / ("v2-" + std::to_string(millions[i]) + "m"), 2, millions[i] * 1000000);
    // Each size replaces a list of its own size.
    const fs::path out = work / ("out-" + std::to_string(millions[i]) + "m");
    fs::create_directories(out);
    cases.push_back(
        Case{labels[i].c_str(),
             {{natalgen.string(), out.string() + "/"}, input.path.parent_path().string(), false},
             {}});
  }
  long growth_peak_kib = 0;
  RunRounds(cases, 3, growth_peak_kib, {0, 1, 2});
  peak_kib = std::max(peak_kib, growth_peak_kib);
  std::printf("\ngrowth, 2.x files, no terminal, 3 rounds, medians:\n");
  const double base = Median(cases[0].seconds) / 1e6;
  bool linear = true;
  for (std::size_t i = 0; i < 3; ++i) {
    const double per_record = Median(cases[i].seconds) / (static_cast<double>(millions[i]) * 1e6);
    linear = linear && per_record < base * 1.15;
    std::printf("  %-20s %8.3f s, %.3f us a record\n", cases[i].label, Median(cases[i].seconds),
                per_record * 1e6);
  }
  goals.Check(linear);
  std::printf("  linear (no size over 1.15x the time a record of 1 million): %s\n",
              Verdict(linear));
  std::printf("  peak memory of natalgen: %.2f MiB\n",
              static_cast<double>(growth_peak_kib) / 1024.0);
}

// A run whose user file's directory is named by its emulator's alias in a directory of
// 160,000 long names of one stem: every alias of the directory is made to find it.
void MeasureAliasDirectory(const fs::path& natalgen, const fs::path& mkuserfile,
                           const fs::path& work, Goals& goals) {
  constexpr int kEntries = 160000;
  const natalgen::bench::AliasBoard board =
      natalgen::bench::MakeAliasBoard(mkuserfile, work / "aliases", kEntries);
  std::vector<Case> cases = {{"natalgen, C:\\BOARDF~1\\",
                              {{natalgen.string(), "C:\\OUT\\"},
                               board.board.string(),
                               false,
                               {"NATALGEN_DRIVES=C=" + board.root.string()}},
                              {}}};
  long alias_peak_kib = 0;
  RunRounds(cases, 5, alias_peak_kib, {0});
  const double seconds = Median(cases[0].seconds);
  goals.Check(seconds < 0.5);
  std::printf(
      "\nan alias beside %d long names of one stem, 5 rounds: %.3f s (goal < 0.5 s: %s), "
      "peak memory %.2f MiB\n",
      kEntries, seconds, Verdict(seconds < 0.5), static_cast<double>(alias_peak_kib) / 1024.0);
}

// A sparse 3.x user file of 2^62 bytes on tmpfs (/dev/shm), as a board user makes one
// with truncate: its holes are passed over at once, and the record loop ends at its bound.
void MeasureSparseFile(const fs::path& natalgen, const fs::path& mkuserfile, Goals& goals) {
  std::string pattern = "/dev/shm/natalgen-sparse-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::printf("\na sparse user file: no /dev/shm here, not measured\n");
    return;
  }
  const fs::path dir = pattern;
  const BenchInput input = natalgen::bench::MakeBenchInput(mkuserfile, dir, 3, 100);
  fs::resize_file(input.path, std::uintmax_t{1} << 62);
  fs::create_directories(dir / "out");
  std::vector<Case> cases = {
      {"natalgen, 2^62 bytes sparse",
       {{natalgen.string(), (dir / "out").string() + "/"}, dir.string(), false},
       {}}};
  long sparse_peak_kib = 0;
  RunRounds(cases, 5, sparse_peak_kib, {0});
  fs::remove_all(dir);
  const double seconds = Median(cases[0].seconds);
  goals.Check(seconds < 1.0);
  std::printf(
      "\na sparse 3.x user file of 2^62 bytes on tmpfs, 5 rounds: %.3f s (goal < 1 s: %s), "
      "peak memory %.2f MiB\n",
      seconds, Verdict(seconds < 1.0), static_cast<double>(sparse_peak_kib) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: natalgen_bench NATALGEN MKUSERFILE FLOOR LIMIT WORKDIR [ROUNDS]\n");
    return 2;
  }
  const fs::path natalgen = fs::absolute(argv[1]);
  const fs::path mkuserfile = fs::absolute(argv[2]);
  const fs::path floor = fs::absolute(argv[3]);
  const fs::path limit = fs::absolute(argv[4]);
  const fs::path work = fs::absolute(argv[5]);
  const int rounds = argc > 6 ? std::max(1, std::atoi(argv[6])) : 9;

  fs::create_directories(work / "out");
  fs::create_directories(work / "advice");
  // First, so that its directories have long been quiet when they are searched.
  const auto board = natalgen::bench::MakeSearchPathBoard(mkuserfile, work / "search-path");
  const BenchInput v3 = natalgen::bench::MakeBenchInput(mkuserfile, work / "v3", 3, 32767);
  const BenchInput v2 = natalgen::bench::MakeBenchInput(mkuserfile, work / "v2", 2, 200000);

  std::printf("machine: %ld processors, %s\n", sysconf(_SC_NPROCESSORS_ONLN), CpuModel().c_str());
  Goals goals;
  long peak_kib = 0;
  MeasureBoard("3.x ALLUSERS.DAT, 32,767 records of 1,024 bytes", natalgen, floor, limit, v3,
               work / "out", rounds, 1.25, peak_kib, goals);
  MeasureBoard("2.x USERFILE.DAT, 200,000 records of 258 bytes", natalgen, floor, limit, v2,
               work / "out", rounds, 1.5, peak_kib, goals);
  MeasureFixedCost(natalgen, limit, board, rounds, goals);
  MeasureGrowth(natalgen, mkuserfile, work, peak_kib, goals);
  MeasureAliasDirectory(natalgen, mkuserfile, work, goals);
  MeasureSparseFile(natalgen, mkuserfile, goals);

  // The instruction screen: no argument and no NATALGEN.CFG, so a 3-second wait.
  double worst_cpu = 0, wall = 0;
  for (int i = 0; i < 2; ++i) {
    RunResult r = TimedRun({{natalgen.string()}, (work / "advice").string(), true});
    worst_cpu = std::max(worst_cpu, r.cpu_seconds);
    wall = r.seconds;
  }
  goals.Check(worst_cpu < 0.05 && peak_kib < 8 * 1024);
  std::printf(
      "\nadvice-screen wait under a pseudo-terminal: %.4f s of processor time in %.2f s"
      " (goal < 0.05 s: %s)\n",
      worst_cpu, wall, Verdict(worst_cpu < 0.05));
  std::printf("peak memory of natalgen over every run: %.2f MiB (goal < 8 MiB: %s)\n",
              static_cast<double>(peak_kib) / 1024.0, Verdict(peak_kib < 8 * 1024));
  std::printf("\nall goals: %s\n", goals.met ? "met" : "not all met");
  return 0;
}
