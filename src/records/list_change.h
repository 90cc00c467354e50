#pragma once
// What a real run would change in TODAY.BIR, for the dry run's --diff: the lines of the list
// there now that the new one drops, and the lines it brings.

#include <cstdint>
#include <string>
#include <vector>

#include "state/program_state.h"

namespace natalgen {

struct ListChange {
  std::vector<std::string> removed;  // in the old list's order
  std::vector<std::string> added;    // in the new list's order
  std::int64_t kept = 0;
};

// The lines of old that new lacks and those of new that old lacks; a line that appears
// twice in one and once in the other is one of them once.
ListChange CompareLists(const std::vector<std::string>& old_lines,
                        const std::vector<std::string>& new_lines);

// Reads the TODAY.BIR a real run would replace into lines, as the run would find it (the
// link rule, a regular file), up to the largest list the user file read could give. No list
// there gives none. False, with why, when it cannot be read.
bool ReadListThereNow(const ProgramState& s, std::vector<std::string>& lines, std::string& why);

// Whether the TODAY.BIR a real run would replace holds anything now.
bool ListThereNowHoldsLines(const ProgramState& s);

}  // namespace natalgen
