#include "dos/emulator_names.h"

#include <algorithm>

#include "dos/ascii_text.h"

namespace natalgen::dos {

namespace {

constexpr std::size_t kStemLength = 8;

// A short name made so far, and its number (0 for a name the entry kept).
struct Made {
  std::string name;
  int number = 0;
};

// Whether a wanted stem matches a made alias the way the emulator compares them: as far as
// the longer of the alias's stem and what is left of eight letters beside its number.
int CompareWithAlias(std::string_view wanted, std::string_view alias) {
  const std::size_t tilde = alias.find('~');
  if (tilde == std::string_view::npos) return wanted.compare(alias);
  const std::size_t dot = alias.find('.', tilde);
  const std::size_t number_size = (dot == std::string_view::npos ? alias.size() : dot) - tilde;
  const std::size_t wanted_stem = std::min(wanted.find('.'), wanted.size());
  std::size_t count = tilde;
  const std::size_t left = std::min(wanted_stem, kStemLength);
  if (left > number_size && left - number_size > count) count = left - number_size;
  return wanted.substr(0, std::min(count, wanted.size()))
      .compare(alias.substr(0, std::min(count, alias.size())));
}

// The number the next alias of this stem gets: one past the last of the run of made
// aliases that compare equal, found by halving the list as the emulator does.
int NextNumber(const std::vector<Made>& aliases, std::string_view wanted) {
  int low = 0;
  int high = static_cast<int>(aliases.size()) - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    const int order = CompareWithAlias(wanted, aliases[static_cast<std::size_t>(middle)].name);
    if (order > 0) {
      low = middle + 1;
    } else if (order < 0) {
      high = middle - 1;
    } else {
      int found = 0;
      do {
        found = aliases[static_cast<std::size_t>(middle)].number;
        ++middle;
      } while (middle < static_cast<int>(aliases.size()) &&
               CompareWithAlias(wanted, aliases[static_cast<std::size_t>(middle)].name) == 0);
      return found + 1;
    }
  }
  return 1;
}

void InsertSorted(std::vector<Made>& made, Made entry) {
  const auto at = std::upper_bound(made.begin(), made.end(), entry,
                                   [](const Made& a, const Made& b) { return a.name < b.name; });
  made.insert(at, std::move(entry));
}

}  // namespace

std::vector<std::string> EmulatorShortNames(const std::vector<std::string>& listing) {
  std::vector<std::string> short_names;
  std::vector<Made> every;    // every short name so far, by name
  std::vector<Made> aliases;  // the made aliases so far, by name
  for (const std::string& host_name : listing) {
    std::string name = host_name;
    ToUpperAscii(name);
    bool make = std::erase(name, ' ') > 0;
    std::size_t dot = name.find('.');
    if (dot != std::string::npos && name.size() - dot > 4) {
      // An extension longer than three: leading dots go, and the name gets an alias.
      name.erase(0, name.find_first_not_of('.') == std::string::npos ? name.size()
                                                                     : name.find_first_not_of('.'));
      make = true;
      dot = name.find('.');
    }
    const std::size_t stem = dot == std::string::npos ? name.size() : dot;
    make = make || stem > kStemLength;
    // A name an earlier entry already shows gets an alias of its own.
    make = make || std::binary_search(every.begin(), every.end(), Made{name, 0},
                                      [](const Made& a, const Made& b) { return a.name < b.name; });
    Made shown{name, 0};
    if (make) {
      shown.number = NextNumber(aliases, name);
      const std::string number = std::to_string(shown.number);
      const std::size_t kept =
          stem + number.size() + 1 > kStemLength ? kStemLength - number.size() - 1 : stem;
      shown.name = name.substr(0, kept) + "~" + number;
      if (dot != std::string::npos) shown.name += name.substr(name.rfind('.'), 4);
      shown.name.resize(std::min<std::size_t>(shown.name.size(), 12));
      InsertSorted(aliases, shown);
    }
    InsertSorted(every, shown);
    short_names.push_back(shown.name);
  }
  return short_names;
}

bool LooksLikeShortAlias(std::string_view component) {
  return component.find('~') != std::string_view::npos;
}

}  // namespace natalgen::dos
