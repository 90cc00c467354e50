/*
 * Checks the in-place text routines: replacing one character, replacing one character given by its
 * code, and casing names. Tables of small cases fix the rules by example. NameCase and
 * NameCaseCommasAsBlanks are then run against a plain byte-by-byte model, CasedByteByByte, over a
 * large set of generated texts, so the tables show what the rule is and the model shows that it
 * holds at each position.
 */
#include "dos/text_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace natalgen::dos {
namespace {

using namespace std::string_literals;

struct CharReplaceCase {
  std::string text, search, replacement, expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. PrintToString escapes NUL and high bytes, which would garble a failure message.
void PrintTo(const CharReplaceCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.text) << " " << ::testing::PrintToString(c.search);
}

class CharReplaceTest : public ::testing::TestWithParam<CharReplaceCase> {};

TEST_P(CharReplaceTest, ReplacesEveryMatchInPlace) {
  CharReplaceCase c = GetParam();
  // The text must keep its buffer, so an equal result in newly allocated storage still fails.
  const char* storage_before = c.text.data();
  CharReplace(c.text, c.search, c.replacement);
  EXPECT_EQ(c.text, c.expected);
  EXPECT_EQ(c.text.data(), storage_before);
}

// Only the first character of search and replacement counts: ",;" and " x" turn "A,B" into "A B".
// An empty replacement writes a NUL, an empty search changes nothing. The s suffix keeps the bytes
// behind a NUL, where a plain literal would end.
INSTANTIATE_TEST_SUITE_P(Cases, CharReplaceTest,
                         ::testing::Values(CharReplaceCase{"TWIT,NEW,", ",", " ", "TWIT NEW "},
                                           CharReplaceCase{"A,B", ",", "", "A\0B"s},
                                           CharReplaceCase{"A,B", "", " ", "A,B"},
                                           CharReplaceCase{"A,B", ",;", " x", "A B"},
                                           CharReplaceCase{"A\0B"s, "\0"s, "-", "A-B"},
                                           CharReplaceCase{"", ",", " ", ""},
                                           CharReplaceCase{",", ",", " ", " "}));

struct CodeReplaceCase {
  std::string text;
  std::int16_t search, replacement;
  std::string expected;
};

void PrintTo(const CodeReplaceCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.text) << " " << c.search;
}

class CodeReplaceTest : public ::testing::TestWithParam<CodeReplaceCase> {};

TEST_P(CodeReplaceTest, ReplacesTheLowByte) {
  CodeReplaceCase c = GetParam();
  CodeReplace(c.text, c.search, c.replacement);
  EXPECT_EQ(c.text, c.expected);
}

// Codes count modulo 256: 300 is 256 + 44 and so finds the comma, 256 + 45 writes a hyphen, and
// -60 is the byte 0xC4.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeReplaceTest,
    ::testing::Values(CodeReplaceCase{"LOS ANGELES,CA", 44, 32, "LOS ANGELES CA"},
                      CodeReplaceCase{"A,B,", 300, 32, "A B "},
                      CodeReplaceCase{"A,B", 44, 256 + 45, "A-B"},
                      CodeReplaceCase{"\xC4,", -60, 32, " ,"}, CodeReplaceCase{"", 44, 32, ""}));

struct NameCaseCase {
  std::string text, expected;
};

void PrintTo(const NameCaseCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.text); }

class NameCaseTest : public ::testing::TestWithParam<NameCaseCase> {};

TEST_P(NameCaseTest, CapitalisesEachWord) {
  NameCaseCase c = GetParam();
  NameCase(c.text);
  EXPECT_EQ(c.text, c.expected);
}

// Only a blank, an apostrophe or the start of the text begins a word; a hyphen, dot, digit or
// bracket does not, hence "3rd" and "(bob)". The B after \x8E is written \x42, and the expected
// text is split in two, because a hex escape would take a following B or b as one more digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameCaseTest,
    ::testing::Values(NameCaseCase{"JOHN SMITH", "John Smith"}, NameCaseCase{"o'neil", "O'Neil"},
                      NameCaseCase{"MARY-ANN", "Mary-ann"}, NameCaseCase{"MCDONALD", "Mcdonald"},
                      NameCaseCase{"J.R. EWING", "J.r. Ewing"}, NameCaseCase{"3RD", "3rd"},
                      NameCaseCase{"(BOB)", "(bob)"}, NameCaseCase{"  BOB", "  Bob"},
                      NameCaseCase{"BOB  SMITH ", "Bob  Smith "},
                      NameCaseCase{"\x8E\x42OB",
                                   "\x8E"
                                   "bob"},
                      // Code page 437 letters of two forms are cased as A-Z are; those of one
                      // form (\xE1 ß, \xA0 á) stay: M\x9ALLER is MÜLLER, CAF\x90 is CAFÉ.
                      NameCaseCase{"M\x9aLLER HANS", "M\x81ller Hans"},
                      NameCaseCase{"CAF\x90 NOIR", "Caf\x82 Noir"},
                      NameCaseCase{"\x87\x81\x82 \x84\x86\x91'\x94\xa4",
                                   "\x80\x81\x82 \x8e\x86\x91'\x99\xa4"},
                      NameCaseCase{"\xe1X \xa0X", "\xe1x \xa0x"}, NameCaseCase{"A\0BC"s, "A\0bc"s},
                      NameCaseCase{"", ""}));

// The same cases with commas: each one is first a blank, and so starts a word.
TEST(NameCaseCommasAsBlanks, CasesAsIfEachCommaWereABlank) {
  for (std::string text : {"ST. LOUIS,MO", ",X", "A,,B", "O',NEIL", "NO COMMA", "1,2A"}) {
    std::string blanked = text;
    std::replace(blanked.begin(), blanked.end(), ',', ' ');
    NameCase(blanked);
    NameCaseCommasAsBlanks(text);
    EXPECT_EQ(text, blanked);
  }
  // The loop above only compares the two routines with each other; this fixed result would show an
  // error they share.
  std::string town = "LOS ANGELES,CA";
  NameCaseCommasAsBlanks(town);
  EXPECT_EQ(town, "Los Angeles Ca");
}

// The casing rule one byte at a time, as the cases above show it.
std::string CasedByteByByte(std::string text, bool commas_as_blanks) {
  bool word_start = true;
  for (char& c : text) {
    // Done before the casing, so that the test at the end of the loop sees a blank and lets the
    // next byte start a word.
    if (commas_as_blanks && c == ',') c = ' ';
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // The two cases of a letter differ in bit 0x20 alone: 'a' is 0x61 and 'A' is 0x41.
    if (letter) c = static_cast<char>(word_start ? c & ~0x20 : c | 0x20);
    // Ç ç, Ü ü, É é, Ä ä, Å å, Æ æ, Ö ö, Ñ ñ
    for (const auto& [capital, small] :
         {std::pair{0x80, 0x87}, std::pair{0x9A, 0x81}, std::pair{0x90, 0x82},
          std::pair{0x8E, 0x84}, std::pair{0x8F, 0x86}, std::pair{0x92, 0x91},
          std::pair{0x99, 0x94}, std::pair{0xA5, 0xA4}}) {
      // Where char is signed, 0x80 would read as -128 and match none of the pairs.
      const int byte = static_cast<unsigned char>(c);
      if (byte == capital || byte == small) {
        c = static_cast<char>(word_start ? capital : small);
        break;
      }
    }
    // Set after every byte, letter or not: the 3 of "3RD" uses up the word start, so the R becomes
    // small.
    word_start = c == ' ' || c == '\'';
  }
  return text;
}

// Names are cased several bytes at a time: every byte value, at every place of a text long
// enough to span three such groups, behind each kind of byte, must come out as it does
// one at a time.
TEST(NameCase, CasesEveryByteAtEveryPlaceAsOneAtATime) {
  // Both word starters, the comma, letters, the neighbours of A-Z and a-z (@ [ ` {), NUL, and
  // bytes with the high bit set: \xC1 and \xE1 are 'A' and 'a' plus 0x80, which arithmetic on
  // several bytes could mistake for letters.
  const std::string before_kinds = " ',aZ@[`{\0\x7F\x80\xC1\xE1\xFF"s;
  for (const bool commas : {false, true}) {
    for (std::size_t length = 1; length <= 19; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        for (const char before : before_kinds) {
          for (int byte = 0; byte < 256; ++byte) {
            std::string text(length, 'x');
            // Capitals among small letters give the routine something to change around the tested
            // byte. The two writes below come later and win: for length 5 and place 2, "QxxQx"
            // gets the kind at 1 and the byte at 2.
            for (std::size_t i = 0; i < length; i += 3) text[i] = 'Q';
            if (at > 0) text[at - 1] = before;
            text[at] = static_cast<char>(byte);
            std::string cased = text;
            if (commas) {
              NameCaseCommasAsBlanks(cased);
            } else {
              NameCase(cased);
            }
            // Fatal, so the first difference ends the test; the loops make 2 * 190 * 15 * 256 =
            // 1,459,200 comparisons.
            ASSERT_EQ(cased, CasedByteByByte(text, commas))
                << ::testing::PrintToString(text) << (commas ? " with commas as blanks" : "");
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace natalgen::dos
