#pragma once
// The command tail as DOS hands it over, made from the host's arguments.

#include <string>
#include <vector>

namespace natalgen {

// The arguments joined by single blanks, leading blanks removed, letters a-z in capitals.
std::string MakeCommandTail(const std::vector<std::string>& arguments);

}  // namespace natalgen
