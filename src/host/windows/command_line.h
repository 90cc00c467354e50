#pragma once
// The command line as a DOS program gets it: the words after the program's name, in the
// board's code page 437.

#include <string>
#include <string_view>
#include <vector>

namespace natalgen::host {

// The words of a raw Windows command line after the program's name, read as
// CommandLineToArgvW reads them but for one rule: inside quotes, "\"" before a blank or the
// end of the line keeps the backslash and closes the quotes, so that "C:\TODAY\" is the
// directory it looks like.
std::vector<std::wstring> SplitCommandLine(std::wstring_view line);

// The words of the process's own command line.
std::vector<std::string> DosArguments();

}  // namespace natalgen::host
