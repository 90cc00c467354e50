/*
 * Checks the decoding of stored birthday numbers into a date text and a century, for user file
 * versions 2 and 3. A table covers the limits and the values that give no date, and a loop
 * compares the rest with the calendar of std::chrono. The tests load the month lengths once and
 * then decode many values on the same ProgramState, so anything left over from an earlier value
 * would show.
 */
#include "records/birthday_decoding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace natalgen {
namespace {

struct Decoded {
  std::string text;
  std::string century;
};

// Passes the input through the state's fields and copies the results out, so the next call cannot
// change them.
Decoded Decode(ProgramState& s, int version, std::int32_t value) {
  s.Install.UserFileVersion = static_cast<std::int16_t>(version);
  s.Record.BirthdayValue = value;
  DecodeBirthday(s);
  return {s.Record.BirthdayText, s.Record.BirthdayCentury};
}

struct BirthdayCase {
  int version;
  std::int32_t value;
  const char* text;
  const char* century;
};

// A 3.x value is one less than its day number, where day 1 is 1 January 1900; a 2.x value is the
// day number plus 109572. So day 60, 1 March 1900, is 59 or 109632. The table gives 1900 a 29
// February, which puts earlier dates one day ahead of the calendar. The last day number is 65535,
// stored as 65534 or 175107. Values outside the range give zeros and century 19.
const BirthdayCase kBirthdayCases[] = {
    {3, 0, "00/00/00", "19"},
    {3, 1, "01/03/00", "19"},
    {3, 58, "02/29/00", "19"},
    {3, 59, "03/01/00", "19"},
    {3, 364, "12/31/00", "19"},
    {3, 365, "01/01/01", "19"},
    {3, 1519, "02/29/04", "19"},
    {3, 21973, "02/29/60", "19"},
    {3, 21974, "03/01/60", "19"},
    {3, 22829, "07/04/62", "19"},
    {3, 32767, "09/18/89", "19"},
    {3, -2, "00/00/00", "19"},
    {3, -32768, "00/00/00", "19"},
    // Read unsigned, the days from 19 September 1989 on; 2000 is a leap year.
    {3, 32768, "09/19/89", "19"},
    {3, 36523, "12/31/99", "19"},
    {3, 36524, "01/01/00", "20"},
    {3, 36583, "02/29/00", "20"},
    {3, 36584, "03/01/00", "20"},
    {3, 36889, "12/31/00", "20"},
    {3, 36890, "01/01/01", "20"},
    {3, 38535, "07/04/05", "20"},
    {3, 65534, "06/05/79", "20"},
    {3, 65535, "00/00/00", "19"},
    {3, 65536, "00/00/00", "19"},
    {2, 0, "00/00/00", "19"},
    {2, 1, "00/00/00", "19"},
    {2, 109572, "00/00/00", "19"},
    {2, 109573, "01/02/00", "19"},
    {2, 109632, "03/01/00", "19"},
    {2, 127835, "01/01/50", "19"},
    {2, 132402, "07/04/62", "19"},
    {2, 138851, "02/29/80", "19"},
    {2, 175108, "00/00/00", "19"},
    {2, 146096, "12/31/99", "19"},
    {2, 146097, "01/01/00", "20"},
    {2, 146156, "02/29/00", "20"},
    {2, 148108, "07/04/05", "20"},
    {2, 175107, "06/05/79", "20"},
    {2, -1 - 2147483647, "00/00/00", "19"},
    {2, 2147483647, "00/00/00", "19"},
};

TEST(DecodeBirthday, GivesTheTextAndCenturyOfEachStoredValue) {
  ProgramState s;
  LoadMonthLengths(s.Record);
  for (const BirthdayCase& c : kBirthdayCases) {
    // The order matters too: 65535 comes right after a date in century 20 and must bring back 19.
    const Decoded decoded = Decode(s, c.version, c.value);
    EXPECT_EQ(decoded.text, c.text) << c.version << ".x " << c.value;
    EXPECT_EQ(decoded.century, c.century) << c.version << ".x " << c.value;
  }
}

// Every day number from 1 March 1900 to the last one is the true date, whatever was
// decoded before it (February of one year never leaks into the next).
TEST(DecodeBirthday, FollowsTheCalendarFromMarch1900ToTheLastDay) {
  using namespace std::chrono;
  ProgramState s;
  LoadMonthLengths(s.Record);
  const sys_days day_zero{1899y / December / 31d};
  // Starts at 60 because the decoded dates match the true calendar only from 1 March 1900 on.
  for (std::int32_t day_number = 60; day_number <= 65535; ++day_number) {
    const year_month_day date{day_zero + days{day_number}};
    char expected[16];
    std::snprintf(expected, sizeof expected, "%02u/%02u/%02d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()) % 100);
    const std::string century = static_cast<int>(date.year()) >= 2000 ? "20" : "19";
    const Decoded three = Decode(s, 3, day_number - 1);
    ASSERT_EQ(three.text, expected) << "3.x " << day_number - 1;
    ASSERT_EQ(three.century, century) << "3.x " << day_number - 1;
    ASSERT_EQ(Decode(s, 2, day_number + 109572).text, expected) << "2.x " << day_number + 109572;
  }
}

// MonthLengths is indexed by month number, so 2 is February. The years go leap, common, leap,
// which shows the length being both lowered and raised again.
TEST(DecodeBirthday, SetsFebruaryForTheDecodedYear) {
  ProgramState s;
  LoadMonthLengths(s.Record);
  Decode(s, 3, 1519);  // 1904
  EXPECT_EQ(s.Record.MonthLengths[2], 29);
  Decode(s, 3, 22829);  // 1962
  EXPECT_EQ(s.Record.MonthLengths[2], 28);
  Decode(s, 3, 36600);  // 2000
  EXPECT_EQ(s.Record.MonthLengths[2], 29);
}

}  // namespace
}  // namespace natalgen
