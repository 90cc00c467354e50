// The names DOS makes of what it is given, as DOSBox 0.74 makes them before it looks a name
// up on its drives.

#include "dos/dos_made_name.h"

#include <gtest/gtest.h>

#include <string>

namespace natalgen::dos {
namespace {

struct Cut {
  const char* given;
  const char* made;
  bool refused;
};
void PrintTo(const Cut& c, std::ostream* out) { *out << c.given; }

class DosMadeNameTest : public ::testing::TestWithParam<Cut> {};

// A refused row compares only the flag, so its empty made says nothing about what MakeDosName
// leaves in name.
TEST_P(DosMadeNameTest, IsWhatDosMakes) {
  const DosMadeName made = MakeDosName(GetParam().given);
  EXPECT_EQ(made.refused, GetParam().refused);
  if (!GetParam().refused) {
    EXPECT_EQ(made.name, GetParam().made);
  }
}

// A stem is cut to eight signs and an extension to three, after the blanks have gone: "a b.t x t"
// becomes AB.TXT. An empty stem is allowed, so ".hidden" gives .HID. The cases are numbered
// because GoogleTest takes only letters, digits and underscores in these names, which the given
// strings do not keep to.
INSTANTIATE_TEST_SUITE_P(
    Names, DosMadeNameTest,
    ::testing::Values(Cut{"DATAFILES", "DATAFILE", false}, Cut{"wildcatboard", "WILDCATB", false},
                      Cut{"My Board", "MYBOARD", false}, Cut{"  ", "", false},
                      Cut{"WC30ALLUSERS.DAT", "WC30ALLU.DAT", false},
                      Cut{"readme.markdown", "README.MAR", false},
                      Cut{"a b.t x t", "AB.TXT", false}, Cut{".hidden", ".HID", false},
                      Cut{"abc.", "ABC.", false}, Cut{"WILDCA~1", "WILDCA~1", false},
                      Cut{"x+y.dat", "X+Y.DAT", false}, Cut{"$#@()!%{}`~_-&'^", "$#@()!%{", false},
                      Cut{"..", "..", false},
                      // Signs DOS refuses in a name, and a second dot.
                      Cut{"a.b.c", "", true}, Cut{"a..b", "", true}, Cut{"x,y", "", true},
                      Cut{"x;y", "", true}, Cut{"x=y", "", true}, Cut{"x[y]", "", true},
                      Cut{"\"q\"", "", true}, Cut{"\xc3\x84rger", "", true},
                      Cut{"tab\there", "", true}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(DosMadePath, KeepsTheDriveAndSeparators) {
  EXPECT_EQ(MakeDosPath("C:\\MY BBS\\"), "C:\\MYBBS\\");
  EXPECT_EQ(MakeDosPath("c:\\wildcat board\\data files\\allusers.dat"),
            "C:\\WILDCATB\\DATAFILE\\ALLUSERS.DAT");
  // A part that MakeDosName refuses stays as given, small letters included, while the parts after
  // it are still made: a.b.c is kept and x becomes X.
  EXPECT_EQ(MakeDosPath("C:\\a.b.c\\x"), "C:\\a.b.c\\X");
  EXPECT_EQ(MakeDosPath("TODAY"), "TODAY");
}

}  // namespace
}  // namespace natalgen::dos
