/*
 * Compares DOS names with host names without regard to ASCII case. ChooseEntry picks one directory
 * entry for a name, an exact spelling first. DosPattern splits its pattern once and keeps both
 * parts; PartsMatch splits each candidate the same way and needs both to match.
 */
#include "dos/name_matching.h"

#include <algorithm>

#include "dos/ascii_text.h"

namespace natalgen::dos {

namespace {

struct NameAndExtension {
  std::string_view name;
  std::string_view extension;
};

NameAndExtension SplitAtLastDot(std::string_view text) {
  std::size_t dot = text.rfind('.');
  // No dot and a closing dot both give an empty extension, so "README" and "README." match each
  // other.
  if (dot == std::string_view::npos) return {text, {}};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

bool MatchesPart(std::string_view pattern, std::string_view part) {
  std::size_t i = 0;
  for (; i < pattern.size(); ++i) {
    if (pattern[i] == '*') return true;
    if (pattern[i] == '?') continue;
    if (i >= part.size() || UpperAscii(pattern[i]) != UpperAscii(part[i])) return false;
  }
  return i >= part.size();
}

}  // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAscii(x) == UpperAscii(y);
         });
}

std::optional<std::string> ChooseEntry(std::string_view wanted,
                                       const std::vector<std::string>& entries) {
  std::optional<std::string> choice;
  for (const std::string& entry : entries) {
    if (entry == wanted) return entry;
    // Keeping the lowest spelling makes the choice independent of the order of entries.
    if (SameIgnoringCase(entry, wanted) && (!choice || entry < *choice)) choice = entry;
  }
  return choice;
}

DosPattern::DosPattern(std::string_view pattern)
    : name_(SplitAtLastDot(pattern).name),
      extension_(SplitAtLastDot(pattern).extension),
      length_(pattern.size()),
      wildcards_(pattern.find_first_of("*?") != std::string_view::npos) {}

bool DosPattern::PartsMatch(std::string_view name) const {
  NameAndExtension given = SplitAtLastDot(name);
  return MatchesPart(name_, given.name) && MatchesPart(extension_, given.extension);
}

}  // namespace natalgen::dos
