#pragma once
// How DOS names meet host names: letters compare without regard to case, and directory
// searches match with DOS wildcards.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace natalgen::dos {

// Equal when they differ at most in the case of the letters A-Z.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The entry that `wanted` names: the one spelled exactly so, else the first in byte order
// that differs only in case; none when nothing matches.
std::optional<std::string> ChooseEntry(std::string_view wanted,
                                       const std::vector<std::string>& entries);

// A DOS directory-search pattern: name and extension (split at the last ".") match apart;
// "?" matches one character or the end of the part, "*" the rest of the part; a pattern
// without "." matches only names without one. Made once for the entries of a directory.
class DosPattern {
 public:
  explicit DosPattern(std::string_view pattern);
  bool Matches(std::string_view name) const {
    // Without wildcards both parts must be as long as the pattern's, so the whole name is
    // as long as the pattern or one closing dot longer or shorter: a directory's other
    // entries are passed over on their length alone.
    if (!wildcards_ && (name.size() + 1 < length_ || name.size() > length_ + 1)) return false;
    return PartsMatch(name);
  }
  // Whether the pattern holds "*" or "?".
  bool HasWildcards() const { return wildcards_; }

 private:
  bool PartsMatch(std::string_view name) const;

  std::string name_;
  std::string extension_;
  std::size_t length_;
  bool wildcards_;
};

}  // namespace natalgen::dos
