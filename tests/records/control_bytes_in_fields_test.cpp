// Names and towns whose control bytes would break TODAY.BIR's lines for the board that
// reads it, or act on the terminal of every caller the board shows the list to.

#include <gtest/gtest.h>

#include "records/birthday_list.h"
#include "records/record_stage.h"

namespace natalgen::testing {
namespace {

using namespace std::string_literals;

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
  // Past the first eight bytes; the high half stays code page 437, cased where a letter has
  // two forms (Ç after a tab is inside a word: ç).
  fixtures::UserRecord late = cut;
  late.name = "A NAME\t\x80\xffWITH\rIN IT\n";
  file.records = {split, cut, late};
  ASSERT_EQ(Run(file), 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"B07041962 Pat sample, from Any town, NY",
                                      "B07041962 Ctrl z, from Reno, NV",
                                      "B07041962 A Name \x87\xffwith in It , from Reno, NV"}));
}

struct FieldsCase {
  const char* what;
  int version;
  std::string name, town, state, line;
};
void PrintTo(const FieldsCase& c, std::ostream* out) { *out << c.what; }

// Each kind of control byte behind its name.
const std::string kEveryKind = "BEL\aBS\bNUL\0DEL\x7fSOH\x01US\x1f"s;

class ControlBytesInFields : public RecordStageTest,
                             public ::testing::WithParamInterface<FieldsCase> {};

// ESC would start a terminal sequence, BEL ring, BS and DEL rub out what the line showed.
TEST_P(ControlBytesInFields, AreWrittenAsBlanksAndCodePage437Stays) {
  const FieldsCase& c = GetParam();
  fixtures::UserRecord user = User(c.name, c.town, c.version);
  user.state = c.state;
  ASSERT_EQ(Run(FileOf(c.version, {user})), 0) << s.End.ExitReason;
  EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlBytesInFields,
    ::testing::Values(FieldsCase{"EscapeSequences3x", 3, "\x1b[2JPAT\x1b[5m", "RENO\x1b]0;X\x07",
                                 "NV", "B07041962  [2jpat [5m, from Reno ]0;x , NV"},
                      FieldsCase{"EveryKind3x", 3, kEveryKind, "\x01\x1f\x08OMAHA\x7f\x00"s, "NE",
                                 "B07041962 Bel bs nul del soh us , from    omaha  , NE"},
                      FieldsCase{"EscapeSequences2x", 2, "\x1b[2JPAT\x1b[5m", "RENO\x1b]0;X\x07 NV",
                                 "", "B07041962  [2jpat [5m, from Reno ]0;x , NV"},
                      FieldsCase{"EveryKind2x", 2, kEveryKind, "\x01\x1f\x08OMAHA\x7f\x00 NE"s, "",
                                 "B07041962 Bel bs nul del soh us , from    omaha  , NE"},
                      FieldsCase{"HighHalf3x", 3, "\x80\x8e\x99\xa5\xff ANN", "K\x94LN\xe1\xfe",
                                 "NE",
                                 "B07041962 \x80\x84\x94\xa4\xff Ann, from K\x94ln\xe1\xfe, NE"},
                      FieldsCase{"HighHalf2x", 2, "\x80\x8e\x99\xa5\xff ANN", "K\x94LN\xe1\xfe NE",
                                 "",
                                 "B07041962 \x80\x84\x94\xa4\xff Ann, from K\x94ln\xe1\xfe, NE"}),
    [](const auto& case_info) { return std::string(case_info.param.what); });

// The line is put together eight bytes at a time: every byte value, at every place of a
// name and a town long enough to span three such groups, behind each kind of byte, must
// come out as it does one at a time.
TEST(AppendBirthdayLine, BlanksEveryControlByteAtEveryPlaceAsOneAtATime) {
  const auto one_at_a_time = [](std::string text) {
    for (char& c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    return text;
  };
  ProgramState s;
  s.Record.BirthdayText = "07/04/62";
  s.Record.BirthdayCentury = "19";
  const std::string before_kinds = "x \0\x1f\x20\x7e\x7f\x80\xff"s;
  for (std::size_t length = 1; length <= 19; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const char before : before_kinds) {
        for (int byte = 0; byte < 256; ++byte) {
          std::string text(length, 'x');
          if (at > 0) text[at - 1] = before;
          text[at] = static_cast<char>(byte);
          s.Record.UserName = text;
          s.Record.UserTown = "T" + text;
          std::string line = "before\r\n";
          AppendBirthdayLine(s, line);
          ASSERT_EQ(line,
                    "before\r\nB07041962 " + one_at_a_time(text) + ", from T" + one_at_a_time(text))
              << ::testing::PrintToString(text);
        }
      }
    }
  }
}

}  // namespace
}  // namespace natalgen::testing
