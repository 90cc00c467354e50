// mkuserfile: makes a 2.x or 3.x user file from a text list (see user_list.h for the
// format; `mkuserfile --help` prints it).

#include <fstream>
#include <iostream>
#include <string>

#include "user_list.h"

namespace {

constexpr const char* kHelp = R"(usage: mkuserfile LIST OUTPUT
Makes a 2.x USERFILE.DAT or 3.x ALLUSERS.DAT at OUTPUT from the text list LIST
("-" reads standard input). One entry per line, columns separated by TAB; blank
lines and lines beginning with "#" are ignored.

  version <TAB> 3|2                 user file version (default 3)
  record-length <TAB> N             3.x bytes per record (default 1024)
  header-record-length <TAB> N      3.x header word, when it must differ
  trailing <TAB> TEXT               bytes after the last record
  synthetic <TAB> N                 N generated users after the listed ones
  user <TAB> NAME <TAB> TOWN <TAB> STATE <TAB> ALIAS <TAB> PROFILE <TAB> BIRTHDAY
       <TAB> FLAGS <TAB> LEAD-WORD <TAB> ALTERNATIVE-TOWN
  patch <TAB> OFFSET <TAB> BYTES    raw bytes at a record offset of the last user

The version and the lengths come before the first user. Columns left out at the
end of a user line are empty; STATE, ALIAS, PROFILE and ALTERNATIVE-TOWN are 3.x
fields. BIRTHDAY: a date YYYY-MM-DD (from 1900-03-01), the stored day count, "none"
for no birthday, or empty for the count 0. FLAGS: the status byte (3.x: 8 hides the
user; 2.x: not 0 hides). LEAD-WORD: the first four bytes as a number (0 active).
Numbers are decimal or 0x hexadecimal. Texts take the escapes \t, \\ and \xNN.

Example:
  version	3
  user	PAT SAMPLE	ANYTOWN	NY			1962-07-04
)";

}  // namespace

// Exits with 0 on success or after the help, 1 when reading the list or writing the output throws,
// and 2 when the argument count is wrong. The tests check these values.
int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  // Tested before the argument count, since --help alone would otherwise be refused as a usage
  // error.
  if (first == "--help" || first == "-h") {
    std::cout << kHelp;
    return 0;
  }
  if (argc != 3) {
    std::cerr << "usage: mkuserfile LIST OUTPUT (mkuserfile --help says more)\n";
    return 2;
  }
  try {
    natalgen::fixtures::UserFile file;
    if (first == "-") {
      file = natalgen::fixtures::ReadUserList(std::cin);
    } else {
      // Binary mode hands the bytes over unchanged; ReadUserList drops a "\r" at a line's end
      // itself.
      std::ifstream list(first, std::ios::binary);
      if (!list) throw std::runtime_error("cannot read " + first);
      file = natalgen::fixtures::ReadUserList(list);
    }
    // Reached after the whole list has been read, so a mistake in the list leaves an existing
    // output file untouched.
    natalgen::fixtures::WriteUserFile(file, argv[2]);
  } catch (const std::exception& problem) {
    std::cerr << "mkuserfile: " << problem.what() << '\n';
    return 1;
  }
  return 0;
}
