#include "screen/standard_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace natalgen {
namespace {

struct EscapeCase {
  std::string text;
  std::string shown_as_utf8;   // in a UTF-8 locale, and on Windows
  std::string shown_as_bytes;  // in a locale that is not UTF-8
};
void PrintTo(const EscapeCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.text); }

class EscapeControlBytesTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeControlBytesTest, ShowsControlCharactersAsHex) {
  EXPECT_EQ(EscapeControlBytes(GetParam().text, true), GetParam().shown_as_utf8);
  EXPECT_EQ(EscapeControlBytes(GetParam().text, false), GetParam().shown_as_bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EscapeControlBytesTest,
    ::testing::Values(
        EscapeCase{"C:\\WC30\\ALLUSERS.DAT", "C:\\WC30\\ALLUSERS.DAT", "C:\\WC30\\ALLUSERS.DAT"},
        EscapeCase{"\x1b]0;TITLE\x07", "\\x1b]0;TITLE\\x07", "\\x1b]0;TITLE\\x07"},
        EscapeCase{"\x1b[2J", "\\x1b[2J", "\\x1b[2J"},
        EscapeCase{std::string("a\0b", 3), "a\\x00b", "a\\x00b"},
        EscapeCase{"line\r\nbreak\ttab\x7f", "line\\x0d\\x0abreak\\x09tab\\x7f",
                   "line\\x0d\\x0abreak\\x09tab\\x7f"},
        // A lone 0x9B is the CSI of a Latin-1 terminal; 0x80 and 0x9F bound the range.
        EscapeCase{"\x9b"
                   "2J \x80\x9f",
                   "\\x9b2J \\x80\\x9f", "\\x9b2J \\x80\\x9f"},
        // Latin-1 letters are bytes that are not UTF-8.
        EscapeCase{"Caf\xe9 \xa0\xff", "Caf\\xe9 \\xa0\\xff", "Caf\xe9 \xa0\xff"},
        EscapeCase{"Caf\xc3\xa9 Z\xc3\xbcrich", "Caf\xc3\xa9 Z\xc3\xbcrich",
                   "Caf\xc3\xa9 Z\xc3\xbcrich"},
        // U+0085 and U+009B are controls in UTF-8 too.
        EscapeCase{"\xc2\x85\xc2\x9b", "\\xc2\\x85\\xc2\\x9b", "\\xc2\\x85\\xc2\\x9b"},
        // U+00D6, U+0151, U+2554 and U+1F382 have a byte in 0x80-0x9F: letters in UTF-8,
        // escaped whole as bytes.
        EscapeCase{"/srv/bbs/\xc3\x96"
                   "dir/",
                   "/srv/bbs/\xc3\x96"
                   "dir/",
                   "/srv/bbs/\\xc3\\x96dir/"},
        EscapeCase{"\xc5\x91", "\xc5\x91", "\\xc5\\x91"},
        EscapeCase{"\xe2\x95\x94", "\xe2\x95\x94", "\\xe2\\x95\\x94"},
        EscapeCase{"\xf0\x9f\x8e\x82", "\xf0\x9f\x8e\x82", "\\xf0\\x9f\\x8e\\x82"},
        // A lead byte without its continuation, an overlong form and a surrogate are not
        // UTF-8.
        EscapeCase{"\xc3"
                   "A",
                   "\\xc3"
                   "A",
                   "\xc3"
                   "A"},
        EscapeCase{"\xc0\xaf", "\\xc0\\xaf", "\xc0\xaf"},
        EscapeCase{"\xed\xa0\x80", "\\xed\\xa0\\x80", "\xed\xa0\\x80"}));

// The real program's message in each kind of locale, for a directory whose name holds U+00D6.
TEST(StandardError, ShowsALetterAsTheLocaleHasIt) {
  testing::ScopedTempDir dir;
  testing::WriteFile("USERFILE.DAT", std::string(258 * 3, '\0'));
  const std::filesystem::path missing = dir.path() /
                                        "\xc3\x96"
                                        "dir";
  const struct {
    const char* locale;
    std::string shown;
  } kCases[] = {{"C.UTF-8", missing.string()}, {"C", dir.path().string() + "/\\xc3\\x96dir"}};
  for (const auto& c : kCases) {
    const std::string err =
        testing::RunProgram(NATALGEN_BINARY,
                            {{missing.string() + "/"},
                             {std::string("LC_ALL=") + c.locale, "NATALGEN_DRIVES=", "PATH="}})
            .err;
    EXPECT_NE(err.find(c.shown + "/TODAY.BIR"), std::string::npos) << c.locale << ": " << err;
  }
}

}  // namespace
}  // namespace natalgen
