#pragma once
// --help and --version, answered only when that word is the whole command line.

#include <ostream>
#include <string>
#include <vector>

namespace natalgen {

// True when the arguments ask for help or the version; the answer is written to out and
// status is set.
bool HandleInformationRequest(const std::vector<std::string>& arguments, std::ostream& out,
                              int& status);

}  // namespace natalgen
