#pragma once
// The keys of NATALGEN.CFG, in one table that the configuration reader uses and the help
// text and the manuals are checked against. Keys are tested in this order, each at the
// very first column of a line that has been turned into capitals.

#include <array>
#include <string_view>

namespace natalgen {

inline constexpr std::string_view kKeyPath = "PATH=";
inline constexpr std::string_view kKeyExclude = "EXCLUDE=";
inline constexpr std::string_view kKeyAlias = "ALIAS=";

struct ConfigKeyEntry {
  std::string_view key;
  std::string_view meaning;
};

inline constexpr std::array<ConfigKeyEntry, 3> kConfigKeys{{
    {kKeyPath, "drive and directory for TODAY.BIR; the last PATH= line counts"},
    {kKeyExclude, "security profiles to leave out, separated by commas or blanks"},
    {kKeyAlias, "ONLY: aliases instead of names; BOTH: the alias where there is one"},
}};

}  // namespace natalgen
