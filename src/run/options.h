#pragma once
// The options of the command line, told apart from the words of the command tail before
// anything else is read.

#include <string>
#include <vector>

namespace natalgen {

struct Options {
  enum class Request { kRun, kHelp, kVersion, kUnknownOption, kMisusedOption };
  Request request = Request::kRun;
  bool check = false;              // --check: the dry run that reports instead of writing
  bool json = false;               // --json: the dry run's report as JSON Lines
  std::string user;                // --user/-u TEXT: the report's slots to show; empty for all
  std::string unknown;             // the option not known, as typed
  std::string misuse;              // what is wrong with an option, for standard error
  std::vector<std::string> words;  // the arguments that are not options, in order
};

// Every argument that begins with "-" is an option, up to a "--" that ends them. The first
// of -h/--help, -V/--version, an option not known or one that lacks its value decides, as
// it comes. The text of --user is "--user=TEXT", "--user TEXT", "-u TEXT" or "-uTEXT". An
// option of the dry run without --check is misused.
Options ReadOptions(const std::vector<std::string>& arguments);

}  // namespace natalgen
