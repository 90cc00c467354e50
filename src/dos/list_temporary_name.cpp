/*
 * Makes and recognises temporary names from one shared prefix rule and letter set, so that a list
 * name cut for length is still known later.
 */
#include "dos/list_temporary_name.h"

#include <algorithm>

#include "dos/ascii_text.h"

namespace natalgen::dos {

namespace {

constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLetters = 6;

// Two dots and six letters leave 255 - 2 - 6 = 247 bytes for the list's name.
std::string Prefix(std::string_view list) {
  return "." + std::string(list.substr(0, kLongestHostName - 2 - kRandomLetters)) + ".";
}

}  // namespace

std::string TemporaryListName(std::string_view list, std::uint64_t random) {
  std::string name = Prefix(list);
  for (std::size_t i = 0; i < kRandomLetters; ++i) {
    // Takes base-62 digits of random, lowest first: 63 gives "BBAAAA".
    name += kLetters[random % kLetters.size()];
    random /= kLetters.size();
  }
  return name;
}

bool IsTemporaryListName(std::string_view name, std::string_view list, bool ignoring_case) {
  const std::string prefix = Prefix(list);
  // With the length settled first, start is as long as prefix, which the three-iterator std::equal
  // below relies on.
  if (name.size() != prefix.size() + kRandomLetters) return false;
  const std::string_view start = name.substr(0, prefix.size());
  const bool prefixed =
      ignoring_case ? std::equal(start.begin(), start.end(), prefix.begin(),
                                 [](char a, char b) { return UpperAscii(a) == UpperAscii(b); })
                    : start == prefix;
  return prefixed && name.find_first_not_of(kLetters, prefix.size()) == std::string_view::npos;
}

}  // namespace natalgen::dos
