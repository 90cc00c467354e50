#pragma once
// The options of the command line, told apart from the words of the command tail before
// anything else is read.

#include <string>
#include <vector>

namespace natalgen {

struct Options {
  enum class Request { kRun, kHelp, kVersion, kUnknownOption };
  Request request = Request::kRun;
  bool check = false;              // --check: the dry run that reports instead of writing
  std::string unknown;             // the option not known, as typed
  std::vector<std::string> words;  // the arguments that are not options, in order
};

// Every argument that begins with "-" is an option, up to a "--" that ends them. The first
// of -h/--help, -V/--version or an option not known decides, as it comes.
Options ReadOptions(const std::vector<std::string>& arguments);

}  // namespace natalgen
