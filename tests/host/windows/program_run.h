#pragma once
// natalgen.exe started as a Windows program starts another: a raw command line, an
// environment of its own, standard input from the null device, standard output and error
// into files; its end is waited for (at most a time limit).

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_cases.h"

namespace natalgen::testing {

// The program's own name, quoted, as the start of a command line.
std::wstring ProgramOnCommandLine();

// environment holds NAME=VALUE entries in UTF-8; the outputs are the files stdout and
// stderr in outputs.
e2e::RunResult RunCommandLine(std::wstring command_line,
                              const std::vector<std::string>& environment,
                              const std::filesystem::path& directory,
                              const std::filesystem::path& outputs);

}  // namespace natalgen::testing
