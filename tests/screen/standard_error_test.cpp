#include "screen/standard_error.h"

#include <gtest/gtest.h>

#include <string>

namespace natalgen {
namespace {

struct EscapeCase {
  std::string text;
  std::string shown;
};
void PrintTo(const EscapeCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.text); }

class EscapeControlBytesTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeControlBytesTest, ShowsControlBytesAsHex) {
  EXPECT_EQ(EscapeControlBytes(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EscapeControlBytesTest,
    ::testing::Values(
        EscapeCase{"C:\\WC30\\ALLUSERS.DAT", "C:\\WC30\\ALLUSERS.DAT"},
        EscapeCase{"\x1b]0;TITLE\x07", "\\x1b]0;TITLE\\x07"}, EscapeCase{"\x1b[2J", "\\x1b[2J"},
        EscapeCase{std::string("a\0b", 3), "a\\x00b"},
        EscapeCase{"line\r\nbreak\ttab\x7f", "line\\x0d\\x0abreak\\x09tab\\x7f"},
        // A lone 0x9B is the CSI of a Latin-1 terminal; 0x80 and 0x9F bound the range.
        EscapeCase{"\x9b"
                   "2J \x80\x9f",
                   "\\x9b2J \\x80\\x9f"},
        // Latin-1 letters and well-formed UTF-8 stay as they are.
        EscapeCase{"Caf\xe9 \xa0\xff", "Caf\xe9 \xa0\xff"},
        EscapeCase{"Caf\xc3\xa9 Z\xc3\xbcrich", "Caf\xc3\xa9 Z\xc3\xbcrich"},
        // U+0085 and U+009B are controls in UTF-8 too; U+0151 and U+2554 have a byte in
        // the range: each is escaped whole.
        EscapeCase{"\xc2\x85\xc2\x9b", "\\xc2\\x85\\xc2\\x9b"},
        EscapeCase{"\xc5\x91", "\\xc5\\x91"}, EscapeCase{"\xe2\x95\x94", "\\xe2\\x95\\x94"},
        // A lead byte without its continuation is a Latin-1 letter.
        EscapeCase{"\xc3"
                   "A",
                   "\xc3"
                   "A"}));

}  // namespace
}  // namespace natalgen
