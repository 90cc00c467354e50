// Names and towns whose bytes would break TODAY.BIR's lines for the board that reads it.

#include <gtest/gtest.h>

#include "records/record_stage.h"

namespace natalgen::testing {
namespace {

TEST_F(RecordStageTest, LineBreaksAndCtrlZInNamesAndTownsAreWrittenAsBlanks) {
  fixtures::UserFile file;
  const auto birthday = fixtures::StoredBirthday(3, 1962, 7, 4);
  fixtures::UserRecord split;
  split.name = "PAT\nSAMPLE";
  split.town = "ANY\rTOWN";
  split.state = "NY";
  split.birthday = birthday;
  fixtures::UserRecord cut;
  cut.name = "CTRL\x1aZ";
  cut.town = "RENO";
  cut.state = "NV";
  cut.birthday = birthday;
  // Past the first eight bytes; other control bytes and the high half stay as they are.
  fixtures::UserRecord late = cut;
  late.name = "A NAME\t\x80\xffWITH\rIN IT\n";
  file.records = {split, cut, late};
  ASSERT_EQ(Run(file), 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"B07041962 Pat sample, from Any town, NY",
                                      "B07041962 Ctrl z, from Reno, NV",
                                      "B07041962 A Name\t\x80\xffwith in It , from Reno, NV"}));
}

}  // namespace
}  // namespace natalgen::testing
