#pragma once
// Every folder under tests/e2e/cases/ is one whole run of the built program, given as data:
//
//   case.txt        lines "arg WORD", "env NAME=VALUE", "cwd DIR", "status N", and
//                   "host posix" or "host windows" for a run that only a host of that
//                   kind can have ("#" remarks)
//   board/          the files the run starts with; "{root}" below stands for their copy
//     X.users       a list for mkuserfile, which makes the user file X from it
//     X.bytes       lines "size N", "byte OFFSET VALUE", "text OFFSET TEXT": the file X,
//                   N zero bytes with those bytes and texts written over them
//   expected/stdout, expected/stderr   exactly what the run writes there, but for the
//                   time in the line of a finished list ("listed 3 of 5 slots in
//                   {seconds} s: ..."), which differs from run to run
//   expected/files/ every file the run must leave different from how it started; X.regex
//                   stands for a file X whose whole content matches that pattern
//
// The run gets only the environment that case.txt names, standard input from the null
// device and standard output into a file, so it never waits. Afterwards every file under
// {root} is as board/ gave it, except those under expected/files/, and no other file is
// there. Each host runs the cases with its own way of starting the program; the cases
// are written in POSIX spelling, which a host of another kind translates (HostForm).

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace natalgen::e2e {

struct CaseSettings {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::string working_directory = ".";
  int status = 0;
  bool posix_only = false;
  bool windows_only = false;
};

struct RunResult {
  int status = -1;
  std::string standard_output;
  std::string standard_error;
};

// How the host under test spells what the cases write in POSIX spelling.
struct HostForm {
  bool posix = true;                 // runs the cases marked "host posix"
  char separator = '/';              // between the components of a host path
  char search_path_separator = ':';  // between the directories of PATH
  bool line_ends_crlf = false;       // standard output and error end their lines with CR LF
  // The board's root as the program is told it, from its path on this machine.
  std::function<std::string(const std::filesystem::path&)> root_text;
};

// Starts the program with the settings in root / settings.working_directory, its standard
// output and error into files in outputs, and waits for its end (at most a time limit).
using ProgramRunner = std::function<RunResult(
    const CaseSettings&, const std::filesystem::path& root, const std::filesystem::path& outputs)>;

std::vector<std::string> CaseNames();

// Copies a case's board/ to root (which must not exist yet) and makes the files its
// ".users" and ".bytes" descriptions stand for, in their place.
void PrepareBoard(const std::filesystem::path& board, const std::filesystem::path& root);

// Runs the case folder of that name, reporting every difference as a test failure; a case
// the host cannot have is skipped.
void RunCase(const std::string& name, const HostForm& form, const ProgramRunner& run);

}  // namespace natalgen::e2e
