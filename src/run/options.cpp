#include "run/options.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "dos/slash_argument.h"
#include "run/near_words.h"

namespace natalgen {

namespace {

constexpr std::string_view kUserLong = "--user";
constexpr std::string_view kUserShort = "-u";

// "--user" for "--user" and "--user=TEXT", "-u" for "-u" and "-uTEXT"; empty for any
// other argument.
std::string_view UserOptionOf(std::string_view argument) {
  if (argument == kUserLong || argument.starts_with(std::string(kUserLong) + "=")) return kUserLong;
  if (argument.starts_with(kUserShort)) return kUserShort;
  return {};
}

// The long option an unknown one is one slip from ("--chek", "-check", "--usr=BOB"), or
// none.
std::string NearOption(std::string_view argument) {
  constexpr std::array<std::string_view, 6> kLongOptions{"--check", "--json", "--diff",
                                                         kUserLong, "--help", "--version"};
  const std::string_view name = argument.substr(0, argument.find('='));
  for (const std::string_view option : kLongOptions) {
    if (OneEditApart(name, option)) return std::string(option);
  }
  return {};
}

Options Misused(Options options, const std::string& why) {
  options.request = Options::Request::kMisusedOption;
  options.misuse = why;
  return options;
}

}  // namespace

Options ReadOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool options_ended = false;
  std::string_view user_option;  // as given, for the message when --check is missing
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!options_ended && dos::IsHostHelpSwitch(argument)) {
      options.request = Options::Request::kHelp;
      return options;
    }
    const bool slash = !argument.empty() && argument.front() == '/';
    if (slash && !dos::SlashDirectoryRefusal().empty()) {
      // A switch as the host writes them ("/check") is one slip from the option it means.
      options.near_option = NearOption("-" + argument.substr(1));
      options.request = options.near_option.empty() ? Options::Request::kRefusedDirectory
                                                    : Options::Request::kUnknownOption;
      options.unknown = argument;
      return options;
    }
    if (options_ended || argument.empty() || argument.front() != '-') {
      options.words.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--check") {
      options.check = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--diff") {
      options.diff = true;
    } else if (const std::string_view name = UserOptionOf(argument); !name.empty()) {
      // The text is the next argument, unless that is an option ("-u --check" is a slip,
      // not a search for "--check"), or follows in this one ("-u-x", "--user=-x").
      const std::size_t joined = name.size() + (name == kUserLong ? 1 : 0);
      if (argument == name) {
        if (i + 1 < arguments.size() && !arguments[i + 1].starts_with('-'))
          options.user = arguments[++i];
      } else {
        options.user = argument.substr(joined);
      }
      if (options.user.empty()) {
        return Misused(options, "option '" + std::string(name) + "' needs the TEXT to look for");
      }
      user_option = name;
    } else {
      if (argument == "-h" || argument == "--help") {
        options.request = Options::Request::kHelp;
      } else if (argument == "-V" || argument == "--version") {
        options.request = Options::Request::kVersion;
      } else {
        options.request = Options::Request::kUnknownOption;
        options.unknown = argument;
        options.near_option = NearOption(argument);
      }
      return options;
    }
  }
  // The report's options change only the report: without the dry run they would be
  // passed over by a run that writes TODAY.BIR, which is not what was asked for.
  if (!options.check && !user_option.empty()) {
    return Misused(options,
                   "option '" + std::string(user_option) + "' is for the dry run: add --check");
  }
  for (const auto& [given, name] : {std::pair{options.json, "--json"}, {options.diff, "--diff"}}) {
    if (!options.check && given) {
      return Misused(options, "option '" + std::string(name) + "' is for the dry run: add --check");
    }
  }
  return options;
}

}  // namespace natalgen
