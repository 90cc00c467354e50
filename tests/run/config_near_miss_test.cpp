/*
 * Checks which configuration lines FindConfigNearMiss tells the user about, and in what words.
 * Each row passes one raw line and compares the advice that comes back, where empty advice means
 * there is nothing to tell. The rows cover misspelled keys, known keys with something in the wrong
 * place around them, and known keys whose value has no effect.
 */
#include "run/config_near_miss.h"

#include <gtest/gtest.h>

#include <string>

namespace natalgen {
namespace {

struct NearMissCase {
  const char* name;
  std::string line;
  // Differs from the line only where a byte-order mark stood in front; blanks, tabs and the case
  // of letters stay as typed.
  std::string shown;
  std::string advice;  // empty: no near miss
};
// The case by its name in test results, not as the bytes of the object.
void PrintTo(const NearMissCase& c, std::ostream* out) { *out << c.name; }

class NearMisses : public ::testing::TestWithParam<NearMissCase> {};

TEST_P(NearMisses, AreToldWithWhatTheyWouldNeed) {
  const NearMissCase& c = GetParam();
  const ConfigNearMiss miss = FindConfigNearMiss(c.line);
  EXPECT_EQ(miss.advice, c.advice);
  // Rows without advice leave the shown text empty as a filler, so it is compared only when there
  // is advice.
  if (!c.advice.empty()) {
    EXPECT_EQ(miss.shown, c.shown);
  }
}

// Begins the advice for lines not taken as a setting at all. A bare PATH= and an ALIAS= with
// neither word are worded differently, so those rows spell out their whole text.
const std::string kNotASetting = "is not read as a setting: ";

// A misspelled key is matched when one slip parts it from a real one: two neighbours swapped, or a
// letter left out, added or changed. PATHWAY is three letters longer than PATH and gets no advice.
// The slip must also begin the line and touch its "=", so " EXCLUED=TWIT" and "EXCLUED =TWIT" pass
// in silence, whereas a correctly spelled key in those positions is reported. Several faults in
// one line are joined by "; " in a fixed order: byte-order mark, indentation, blank before the
// "=".
INSTANTIATE_TEST_SUITE_P(
    Table, NearMisses,
    ::testing::Values(
        NearMissCase{"TakenPath", "path=c:\\today\\", "", ""},
        NearMissCase{"BlankOnlyPathIsTaken", "PATH= ", "", ""},
        NearMissCase{"BareExcludeMeansNone", "EXCLUDE=", "", ""},
        NearMissCase{"Remark", "; PATH = C:\\X\\", "", ""},
        NearMissCase{"OtherWord", "PATHWAY=C:\\X\\", "", ""},
        NearMissCase{"RemarkWithASlip", ";EXCLUED=TWIT", "", ""},
        NearMissCase{"IndentedSlip", " EXCLUED=TWIT", "", ""},
        NearMissCase{"SlipWithABlank", "EXCLUED =TWIT", "", ""},
        NearMissCase{"SlipBeforeNoEquals", "EXCLUED TWIT", "", ""},
        NearMissCase{"SwappedLetters", "EXCLUED=TWIT", "EXCLUED=TWIT",
                     kNotASetting + "EXCLUED= is no key (did you mean EXCLUDE=?)"},
        NearMissCase{"LetterLeftOut", "alas=ONLY", "alas=ONLY",
                     kNotASetting + "ALAS= is no key (did you mean ALIAS=?)"},
        NearMissCase{"LetterAdded", "PATHS=C:\\X\\", "PATHS=C:\\X\\",
                     kNotASetting + "PATHS= is no key (did you mean PATH=?)"},
        NearMissCase{"LetterChanged", "PATJ=C:\\X\\", "PATJ=C:\\X\\",
                     kNotASetting + "PATJ= is no key (did you mean PATH=?)"},
        NearMissCase{"KeyWordWithoutEquals", "PATH C:\\X\\", "", ""},
        NearMissCase{"TakenAlias", "ALIAS=both", "", ""},
        NearMissCase{"BlanksAroundEquals", "PATH = C:\\X\\", "PATH = C:\\X\\",
                     kNotASetting + "PATH= takes no blank before its \"=\""},
        NearMissCase{"TabBeforeEquals", "exclude\t=TWIT", "exclude\t=TWIT",
                     kNotASetting + "EXCLUDE= takes no blank before its \"=\""},
        NearMissCase{"IndentedKey", "\t ALIAS=ONLY", "\t ALIAS=ONLY",
                     kNotASetting + "ALIAS= must begin the line"},
        NearMissCase{"ByteOrderMark", "\xEF\xBB\xBFPATH=C:\\X\\", "PATH=C:\\X\\",
                     kNotASetting +
                         "a UTF-8 byte-order mark stands before PATH= (save the file as plain "
                         "text without one)"},
        NearMissCase{"AllAtOnce", "\xEF\xBB\xBF EXCLUDE = TWIT", " EXCLUDE = TWIT",
                     kNotASetting +
                         "a UTF-8 byte-order mark stands before EXCLUDE= (save the file as plain "
                         "text without one); EXCLUDE= must begin the line; EXCLUDE= takes no "
                         "blank before its \"=\""},
        NearMissCase{"BarePath",
                     "PATH=", "PATH=", "is ignored: PATH= needs a drive and directory behind it"},
        NearMissCase{"AliasWithNeitherWord", "alias=yes", "alias=yes",
                     "changes nothing: ALIAS= takes ONLY or BOTH"},
        NearMissCase{"BareAlias",
                     "ALIAS=", "ALIAS=", "changes nothing: ALIAS= takes ONLY or BOTH"}),
    [](const ::testing::TestParamInfo<NearMissCase>& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace natalgen
