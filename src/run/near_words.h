#pragma once
// Words a sysop meant but mistyped: an option or a key of NATALGEN.CFG with one slip in it.

#include <string_view>

namespace natalgen {

// Whether typed is one edit from word: one character changed, added or left out, or two
// neighbours swapped. A word is not one edit from itself.
bool OneEditApart(std::string_view typed, std::string_view word);

}  // namespace natalgen
