/*
 * Checks, through one table of byte strings, how many leading bytes KeyLength counts as the first
 * key: bytes after that key do not change the answer, and an unfinished escape sequence or UTF-8
 * character gives 0.
 */
#include "host/posix/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace natalgen::host {
namespace {

TEST(KeyLength, TakesEscapeSequencesAndUtf8CharactersWhole) {
  struct Case {
    std::string bytes;
    std::size_t length;  // 0: more bytes are needed
  };
  for (const Case& c :
       {Case{"a", 1}, Case{"ab", 1}, Case{"\n", 1}, Case{"\x1b", 0}, Case{"\x1b[", 0},
        Case{"\x1b[A", 3}, Case{"\x1b[Ab", 3}, Case{"\x1b[1;5", 0}, Case{"\x1b[1;5C", 6},
        Case{"\x1b[15~", 5}, Case{"\x1bO", 0}, Case{"\x1bOP", 3}, Case{"\x1b[[", 0},
        Case{"\x1b[[A", 4}, Case{"\x1bx", 2}, Case{"\xc3", 0}, Case{"\xc3\xa9", 2},
        Case{"\xe2\x82\xac!", 3}, Case{"\xff", 1}}) {
    EXPECT_EQ(KeyLength(c.bytes), c.length) << ::testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace natalgen::host
