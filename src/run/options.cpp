#include "run/options.h"

#include "dos/slash_argument.h"

namespace natalgen {

Options ReadOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    if (!options_ended && dos::IsHostHelpSwitch(argument)) {
      options.request = Options::Request::kHelp;
      return options;
    }
    const bool slash = !argument.empty() && argument.front() == '/';
    if (slash && !dos::SlashDirectoryRefusal().empty()) {
      options.request = Options::Request::kRefusedDirectory;
      options.unknown = argument;
      return options;
    }
    if (options_ended || argument.empty() || argument.front() != '-') {
      options.words.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--check") {
      options.check = true;
    } else {
      if (argument == "-h" || argument == "--help") {
        options.request = Options::Request::kHelp;
      } else if (argument == "-V" || argument == "--version") {
        options.request = Options::Request::kVersion;
      } else {
        options.request = Options::Request::kUnknownOption;
        options.unknown = argument;
      }
      return options;
    }
  }
  return options;
}

}  // namespace natalgen
