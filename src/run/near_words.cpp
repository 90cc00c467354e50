/*
 * Skips the common beginning of two words, then tests whether a single edit at the first
 * difference makes the rest equal.
 */
#include "run/near_words.h"

namespace natalgen {

bool OneEditApart(std::string_view typed, std::string_view word) {
  if (typed == word) return false;
  const std::string_view shorter = typed.size() <= word.size() ? typed : word;
  const std::string_view longer = typed.size() <= word.size() ? word : typed;
  if (longer.size() - shorter.size() > 1) return false;
  std::size_t first = 0;
  while (first < shorter.size() && shorter[first] == longer[first]) ++first;
  // For "--chek" and "--check" first is 5, and "k" remains on both sides once the extra "c" is
  // skipped.
  if (shorter.size() < longer.size()) return shorter.substr(first) == longer.substr(first + 1);
  // The same length: one character changed, or this one and the next swapped.
  if (shorter.substr(first + 1) == longer.substr(first + 1)) return true;
  return first + 1 < shorter.size() && shorter[first] == longer[first + 1] &&
         shorter[first + 1] == longer[first] &&
         shorter.substr(first + 2) == longer.substr(first + 2);
}

}  // namespace natalgen
