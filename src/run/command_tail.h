#pragma once
// The command tail as DOS hands it over, made from the host's arguments.

#include <string>
#include <vector>

namespace natalgen {

// The words joined by single blanks, leading blanks removed, as the user typed them.
std::string TypedCommandTail(const std::vector<std::string>& words);

// The typed tail with the letters a-z in capitals, as DOS hands it over.
std::string MakeCommandTail(const std::vector<std::string>& words);

}  // namespace natalgen
