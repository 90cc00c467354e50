#include "dos/emulator_names.h"

#include <algorithm>
#include <array>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "dos/ascii_text.h"

namespace natalgen::dos {

namespace {

constexpr std::size_t kStemLength = 8;
constexpr std::size_t kShortNameLength = 12;

// A made alias, and the order it was made in: aliases of one name stay in that order.
using AliasKey = std::pair<std::string, std::size_t>;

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

// The first text after every text that begins with prefix; none when there is none.
std::optional<std::string> PastPrefix(std::string prefix) {
  while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xFF) prefix.pop_back();
  if (prefix.empty()) return std::nullopt;
  prefix.back() = static_cast<char>(prefix.back() + 1);
  return prefix;
}

// The made aliases, sorted by name, as the emulator searches them for the next number.
//
// The emulator halves its sorted list until an alias compares equal, then walks on while
// the next ones do too, and numbers one past the last it met. Its comparison is not its
// sort order, so the halving is followed step by step (the list indexed by position); the
// walk, which on a directory of many long names of one stem crosses all of them, is found
// instead: an alias that compares equal has the wanted name's letters before its "~" (a
// "block" of one stem, consecutive in the sorted list), and whether it does depends only
// on that stem and the length of its name up to the ".". The first alias after the start
// that compares unequal is then either outside every block of the wanted name's stems or
// the first of its (stem, length) group past the start without the letters it must have.
class AliasTable {
 public:
  int NextNumber(const std::string& wanted) const {
    if (sorted_.empty()) return 1;
    std::size_t low = 0;
    std::size_t high = sorted_.size();  // one past the last left to look at
    while (low < high) {
      const std::size_t middle = (low + high - 1) / 2;
      const AliasKey& at = *sorted_.find_by_order(middle);
      const int order = CompareWithAlias(wanted, at.first);
      if (order > 0) {
        low = middle + 1;
      } else if (order < 0) {
        high = middle;
      } else {
        const std::optional<AliasKey> unequal = FirstUnequalAfter(wanted, at);
        auto last = unequal ? sorted_.lower_bound(*unequal) : sorted_.end();
        return numbers_[(--last)->second] + 1;
      }
    }
    return 1;
  }

  void Add(const std::string& alias, int number) {
    const AliasKey key{alias, numbers_.size()};
    numbers_.push_back(number);
    sorted_.insert(key);
    const std::size_t tilde = alias.find('~');
    const std::size_t end = std::min(alias.find('.', tilde), alias.size());
    blocks_[alias.substr(0, tilde)][std::min(end, kShortNameLength)].insert(key);
  }

 private:
  using Group = std::set<AliasKey>;
  // The aliases of one stem, by the length of their names up to the ".".
  using Block = std::array<Group, kShortNameLength + 1>;

  // The first alias after `from` that compares unequal with wanted; none when all do.
  std::optional<AliasKey> FirstUnequalAfter(const std::string& wanted, const AliasKey& from) const {
    std::optional<AliasKey> first = FirstOutsideBlocks(wanted, from);
    const auto consider = [&first](const AliasKey& key) {
      if (!first || key < *first) first = key;
    };
    const std::size_t wanted_stem = std::min(wanted.find('.'), wanted.size());
    const std::size_t left = std::min(wanted_stem, kStemLength);
    const std::size_t stems = std::min(wanted.find('~'), wanted_stem);
    for (std::size_t tilde = 0; tilde <= stems; ++tilde) {
      const auto block = blocks_.find(wanted.substr(0, tilde));
      if (block == blocks_.end()) continue;
      for (std::size_t end = tilde + 1; end <= kShortNameLength; ++end) {
        const Group& group = block->second[end];
        if (group.empty() || left <= end) continue;  // all of it compares equal
        auto next = group.upper_bound(from);
        if (next == group.end()) continue;
        // The letters compared: the wanted name's, as far as the alias's name goes.
        const std::size_t count = left - (end - tilde);
        if (count > end) {
          consider(*next);
          continue;
        }
        const std::string letters = wanted.substr(0, count);
        if (!next->first.starts_with(letters)) {
          consider(*next);
        } else if (const std::optional<std::string> past = PastPrefix(letters)) {
          next = group.lower_bound({*past, 0});
          if (next != group.end()) consider(*next);
        }
      }
    }
    return first;
  }

  // The first alias after `from` in no block of a stem the wanted name begins with.
  std::optional<AliasKey> FirstOutsideBlocks(const std::string& wanted,
                                             const AliasKey& from) const {
    for (auto next = sorted_.upper_bound(from); next != sorted_.end();) {
      const std::string& name = next->first;
      const std::size_t tilde = name.find('~');
      if (tilde > wanted.size() || name.compare(0, tilde, wanted, 0, tilde) != 0) return *next;
      next = sorted_.lower_bound({name.substr(0, tilde) + '\x7f', 0});
    }
    return std::nullopt;
  }

  __gnu_pbds::tree<AliasKey, __gnu_pbds::null_type, std::less<AliasKey>, __gnu_pbds::rb_tree_tag,
                   __gnu_pbds::tree_order_statistics_node_update>
      sorted_;
  std::vector<int> numbers_;  // by the order the aliases were made in
  std::unordered_map<std::string, Block> blocks_;
};

// A closing "." goes from a short name, as the emulator has it (not from "." and ".."). It
// takes the dot from an alias after sorting the alias in, so the alias stays where the name
// with the dot belongs; that is where the name without it belongs too, but for an alias
// whose name goes on below "." (a sign such as "-" after a "~" inside a host name): the
// emulator's list then falls out of order, and this table does not follow it there.
void DropClosingDot(std::string& name) {
  if (name.ends_with('.') && name != "." && name != "..") name.pop_back();
}

}  // namespace

std::vector<std::string> EmulatorShortNames(const std::vector<std::string>& listing) {
  std::vector<std::string> short_names;
  short_names.reserve(listing.size());
  // Every short name so far; the host lists "." and ".." first.
  std::unordered_set<std::string> every = {".", ".."};
  AliasTable aliases;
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
    std::string shown = name;
    DropClosingDot(shown);
    make = make || every.contains(shown);
    if (make) {
      const int number = aliases.NextNumber(name);
      const std::string digits = std::to_string(number);
      const std::size_t kept =
          stem + digits.size() + 1 > kStemLength ? kStemLength - digits.size() - 1 : stem;
      shown = name.substr(0, kept) + "~" + digits;
      if (dot != std::string::npos) shown += name.substr(name.rfind('.'), 4);
      shown.resize(std::min(shown.size(), kShortNameLength));
      DropClosingDot(shown);
      aliases.Add(shown, number);
    }
    every.insert(shown);
    short_names.push_back(std::move(shown));
  }
  return short_names;
}

EmulatorDirectory::EmulatorDirectory(std::vector<std::string> listing)
    : entries_(std::move(listing)), short_names_(EmulatorShortNames(entries_)) {
  sorted_ = {{".", kNoEntry}, {"..", kNoEntry}};
  sorted_.reserve(short_names_.size() + 2);
  for (std::size_t at = 0; at < short_names_.size(); ++at)
    sorted_.emplace_back(short_names_[at], at);
  // Entries of one short name stay in listing order, as the emulator adds them.
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::optional<std::string> EmulatorDirectory::EntryOf(std::string_view dos_name) const {
  std::string wanted(dos_name);
  DropClosingDot(wanted);
  std::size_t low = 0;
  std::size_t high = sorted_.size();
  while (low < high) {
    const std::size_t middle = (low + high - 1) / 2;
    const int order = wanted.compare(sorted_[middle].first);
    if (order > 0) {
      low = middle + 1;
    } else if (order < 0) {
      high = middle;
    } else {
      if (sorted_[middle].second == kNoEntry) return std::nullopt;
      return entries_[sorted_[middle].second];
    }
  }
  return std::nullopt;
}

std::optional<std::string> EmulatorDirectory::ShortNameOf(std::string_view entry) const {
  const auto found = std::find(entries_.begin(), entries_.end(), entry);
  if (found == entries_.end()) return std::nullopt;
  return short_names_[static_cast<std::size_t>(found - entries_.begin())];
}

bool LooksLikeShortAlias(std::string_view component) {
  return component.find('~') != std::string_view::npos;
}

}  // namespace natalgen::dos
