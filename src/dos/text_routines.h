#pragma once
// In-place text routines: the string keeps its length, only bytes inside it change.

#include <cstdint>
#include <span>
#include <string>

namespace natalgen::dos {

// Every byte equal to the first byte of Search becomes the first byte of Replacement
// (NUL when Replacement is empty).
void CharReplace(std::string& Text, std::string& Search, std::string& Replacement);

// Every byte equal to the low byte of SearchCode becomes the low byte of ReplacementCode.
// The program does not call it (the town rules blank commas as they case): the design keeps
// it beside CharReplace.
void CodeReplace(std::string& Text, std::int16_t& SearchCode, std::int16_t& ReplacementCode);

// First letter of each word upper case, every other letter lower case; words are
// separated by blanks and apostrophes. Letters are A-Z, a-z and the code page 437 letters
// that have both forms (Ü and ü, ...); the bytes stay code page 437.
void NameCase(std::string& Text);
// The same, for part of a text.
void NameCase(std::span<char> text);
// The same, each comma first made a blank.
void NameCaseCommasAsBlanks(std::span<char> text);

}  // namespace natalgen::dos
