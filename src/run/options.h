#pragma once
// The options of the command line, told apart from the words of the command tail before
// anything else is read.

#include <string>
#include <vector>

namespace natalgen {

struct Options {
  enum class Request { kRun, kHelp, kVersion, kUnknownOption, kRefusedDirectory };
  Request request = Request::kRun;
  bool check = false;              // --check: the dry run that reports instead of writing
  std::string unknown;             // the option not known or the directory refused, as typed
  std::vector<std::string> words;  // the arguments that are not options, in order
};

// Every argument that begins with "-" is an option, up to a "--" that ends them, and so is the
// host's own help switch ("/?" on Windows). The first of the help, -V/--version, an option
// not known or a directory the host refuses (one that begins with "/" on Windows) decides,
// as it comes.
Options ReadOptions(const std::vector<std::string>& arguments);

}  // namespace natalgen
