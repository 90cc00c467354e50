#pragma once
// The command line as a DOS program gets it: the words after the program's name, in the
// board's code page 437.

#include <string>
#include <vector>

namespace natalgen::dos {

std::vector<std::string> DosArguments();

}  // namespace natalgen::dos
