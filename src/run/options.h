#pragma once
// The options of the command line, told apart from the words of the command tail before
// anything else is read.

#include <string>
#include <vector>

namespace natalgen {

struct Options {
  enum class Request { kRun, kHelp, kVersion, kUnknownOption, kRefusedDirectory, kMisusedOption };
  Request request = Request::kRun;
  bool check = false;              // --check: the dry run that reports instead of writing
  bool json = false;               // --json: the dry run's report as JSON Lines
  bool diff = false;               // --diff: the dry run shows what TODAY.BIR would lose, gain
  std::string user;                // --user/-u TEXT: the report's slots to show; empty for all
  std::string unknown;             // the option not known or the directory refused, as typed
  std::string near_option;         // the known option an unknown one is one slip from, or none
  std::string misuse;              // what is wrong with an option, for standard error
  std::vector<std::string> words;  // the arguments that are not options, in order
};

// Every argument that begins with "-" is an option, up to a "--" that ends them, and so is the
// host's own help switch ("/?" on Windows). The first of the help, -V/--version, an option
// not known, one that lacks its value or a directory the host refuses (one that begins with
// "/" on Windows) decides, as it comes. The text of --user is "--user=TEXT", "--user TEXT",
// "-u TEXT" or "-uTEXT", where a separate TEXT never begins with "-". An option of the dry
// run without --check is misused.
Options ReadOptions(const std::vector<std::string>& arguments);

}  // namespace natalgen
