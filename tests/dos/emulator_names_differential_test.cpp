// The emulator's short names as the table builds them, against the emulator's own way of
// building them kept here: one sorted list of aliases, each new one inserted in place and
// its number found by halving the list and walking on. Random listings full of shared
// stems, blanks, dots (closing ones too), tildes and case twins must give the same names in
// both.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dos/ascii_text.h"
#include "dos/emulator_names.h"

namespace natalgen::dos {
namespace {

constexpr std::size_t kStemLength = 8;

struct Made {
  std::string name;
  int number = 0;
};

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

// Before the first name greater than its own, as the emulator looks for the place: from
// the front, unless it goes last.
Made& InsertSorted(std::vector<Made>& made, Made entry) {
  auto at = made.end();
  if (!made.empty() && entry.name < made.back().name) {
    at = std::find_if(made.begin(), made.end(),
                      [&](const Made& other) { return entry.name < other.name; });
  }
  return *made.insert(at, std::move(entry));
}

// The emulator takes a closing "." from a short name after it has sorted it in.
void DropClosingDot(std::string& name) {
  if (name.size() > 1 && name.back() == '.' && name != "..") name.pop_back();
}

std::vector<std::string> QuadraticShortNames(const std::vector<std::string>& listing) {
  std::vector<std::string> short_names;
  std::vector<Made> every = {{".", 0}, {"..", 0}};
  std::vector<Made> aliases;
  for (const std::string& host_name : listing) {
    std::string name = host_name;
    ToUpperAscii(name);
    bool make = std::erase(name, ' ') > 0;
    std::size_t dot = name.find('.');
    if (dot != std::string::npos && name.size() - dot > 4) {
      name.erase(0, name.find_first_not_of('.') == std::string::npos ? name.size()
                                                                     : name.find_first_not_of('.'));
      make = true;
      dot = name.find('.');
    }
    const std::size_t stem = dot == std::string::npos ? name.size() : dot;
    make = make || stem > kStemLength;
    std::string looked_up = name;
    DropClosingDot(looked_up);
    make = make || std::binary_search(every.begin(), every.end(), Made{looked_up, 0},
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
      DropClosingDot(InsertSorted(aliases, shown).name);
    }
    DropClosingDot(shown.name);
    InsertSorted(every, shown);
    short_names.push_back(shown.name);
  }
  return short_names;
}

// Names from a few letters, so that stems, blanks, dots and tildes meet often; some of
// them long names of one stem with a number, as boards keep them. No sign sorts below "."
// but the blank, which goes: where a "~" inside a host name is followed by one, beside an
// alias whose closing dot went, the emulator's own list falls out of order (see
// emulator_names.cpp).
std::vector<std::string> RandomListing(std::mt19937& random, std::size_t size) {
  static const std::string kLetters = "AaBb ~.19\xc4_..";
  std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
  std::uniform_int_distribution<std::size_t> length(1, 14);
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> number(0, 2000);
  std::vector<std::string> listing;
  while (listing.size() < size) {
    std::string name;
    if (kind(random) == 0) {
      name = std::string("abcdefghijkl").substr(0, length(random) % 10) +
             std::to_string(number(random));
      if (kind(random) == 0) name += ".dat";
    } else {
      for (std::size_t n = length(random); n > 0; --n) name += kLetters[letter(random)];
    }
    // The host lists a name once, and "." and ".." are no entries.
    if (name != "." && name != ".." &&
        std::find(listing.begin(), listing.end(), name) == listing.end()) {
      listing.push_back(name);
    }
  }
  return listing;
}

TEST(EmulatorShortNamesDifferential, RandomListingsGiveTheEmulatorsNames) {
  std::mt19937 random(20270103);
  std::uniform_int_distribution<std::size_t> size(1, 300);
  for (int round = 0; round < 3000; ++round) {
    const std::vector<std::string> listing = RandomListing(random, size(random));
    ASSERT_EQ(EmulatorShortNames(listing), QuadraticShortNames(listing)) << "round " << round;
  }
}

TEST(EmulatorShortNamesDifferential, LongListingsOfOneStemGiveTheEmulatorsNames) {
  std::mt19937 random(7);
  for (const std::size_t size : {std::size_t{2000}, std::size_t{12000}}) {
    std::vector<std::string> listing;
    for (std::size_t i = 0; i < size; ++i) listing.push_back("longname" + std::to_string(i));
    std::shuffle(listing.begin(), listing.end(), random);
    // Shorter stems among them give aliases of other lengths between theirs.
    for (std::size_t i = 0; i < size / 10; ++i) {
      listing.insert(listing.begin() + static_cast<std::ptrdiff_t>(i * 7),
                     std::string("longnam").substr(0, i % 8) + " " + std::to_string(i));
    }
    EXPECT_EQ(EmulatorShortNames(listing), QuadraticShortNames(listing)) << size;
  }
}

}  // namespace
}  // namespace natalgen::dos
