#pragma once
// The text list that mkuserfile turns into a user file. One entry per line, its columns
// separated by TAB; blank lines and lines beginning with "#" are ignored.
//
//   version <TAB> 3 | 2                 the user file's version (default 3)
//   record-length <TAB> N               3.x bytes per record (default 1024)
//   header-record-length <TAB> N        3.x header word, when it must differ
//   trailing <TAB> TEXT                 bytes after the last record
//   synthetic <TAB> N                   N generated users after the listed ones
//   user <TAB> NAME <TAB> TOWN <TAB> STATE <TAB> ALIAS <TAB> PROFILE <TAB> BIRTHDAY
//        <TAB> FLAGS <TAB> LEAD-WORD <TAB> ALTERNATIVE-TOWN
//   patch <TAB> OFFSET <TAB> BYTES      raw bytes at a record offset of the last user
//
// The version and the lengths come before the first user. Columns left out at the end of a user
// line are empty. STATE, ALIAS, PROFILE and ALTERNATIVE-TOWN are 3.x fields. BIRTHDAY is a date
// YYYY-MM-DD (from 1900-03-01), the stored day count as a number, "none" for no birthday, or empty
// for the count 0. FLAGS is the status byte (3.x: 8 hides the user; 2.x: not 0 hides), LEAD-WORD
// the record's first four bytes as a number (0 active). Numbers may be decimal, negative, or 0x
// hexadecimal. Texts take the escapes \t, \\ and \xNN.

#include <istream>

#include "user_file_builder.h"

namespace natalgen::fixtures {

// Throws std::runtime_error naming the line that is wrong.
UserFile ReadUserList(std::istream& in);

}  // namespace natalgen::fixtures
