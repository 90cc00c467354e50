#pragma once
// The parts of --help that a host words its own way, in src/host/<host>/host_help.cpp: how
// its directories are written, its environment, how a run is ended from outside and where
// its manual is.

#include <span>
#include <string_view>

namespace natalgen::dos {

struct HelpEntry {
  std::string_view word;
  std::string_view meaning;
};

struct HostHelp {
  std::string_view usage;                  // the lines of "Usage:" after the DOS directory's
  std::string_view drive_map;              // what NATALGEN_DRIVES holds, with examples
  std::span<const HelpEntry> environment;  // the host's own variables, after the shared ones
  std::span<const HelpEntry> endings;      // statuses of a run ended from outside
  std::span<const int> never;              // statuses of the shared table this host never gives
  std::span<const HelpEntry> worded;       // rows of the shared table in the host's own terms
  std::string_view manual;                 // the closing lines: where the whole manual is
};

const HostHelp& TheHostHelp();

}  // namespace natalgen::dos
