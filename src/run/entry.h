#pragma once
// The program's entry: from the command-line arguments to the exit status, on the host
// that the build links in.

#include <string>
#include <vector>

namespace natalgen {

// arguments are the words after the program's name.
int NatalgenMain(const std::vector<std::string>& arguments);

}  // namespace natalgen
