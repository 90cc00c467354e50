#include "records/birthday_decoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace natalgen {

namespace {

constexpr std::array<std::int16_t, 12> kMonthLengths{31, 28, 31, 30, 31, 30,
                                                     31, 31, 30, 31, 30, 31};

// Day number 60 is 1 March 1900; 2.x counts its days from 1 January 1600.
constexpr std::int64_t k2xDaysBefore1900 = 109572;
constexpr std::int64_t kLastDayNumber = 65535;

// The month of each day of a year and the days before each month, for a year of 28 and
// of 29 February days: a look-up instead of a walk through the months for every record.
// A day past the year's end falls in December, as the walk leaves it.
struct MonthTables {
  std::array<std::array<std::uint8_t, 367>, 2> month_of_day{};
  std::array<std::array<std::int16_t, 13>, 2> days_before{};
};

constexpr MonthTables kMonthTables = [] {
  MonthTables tables;
  for (std::size_t leap = 0; leap < 2; ++leap) {
    std::int16_t before = 0;
    for (std::size_t month = 1; month <= 12; ++month) {
      tables.days_before[leap][month] = before;
      const auto length =
          static_cast<std::int16_t>(kMonthLengths[month - 1] + (month == 2 && leap == 1 ? 1 : 0));
      const auto last = static_cast<std::size_t>(before + length);
      for (std::size_t day = static_cast<std::size_t>(before) + 1; day <= last; ++day)
        tables.month_of_day[leap][day] = static_cast<std::uint8_t>(month);
      before = static_cast<std::int16_t>(before + length);
    }
    for (std::size_t day = static_cast<std::size_t>(before) + 1; day < 367; ++day)
      tables.month_of_day[leap][day] = 12;
  }
  return tables;
}();

// "00" to "99", for the two digits of a month, a day and a year.
constexpr std::array<std::array<char, 2>, 100> kTwoDigits = [] {
  std::array<std::array<char, 2>, 100> digits{};
  for (std::size_t n = 0; n < digits.size(); ++n)
    digits[n] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  return digits;
}();

// The last two digits of value, which is never negative.
void SetTwoDigits(std::string& text, std::size_t at, int value) {
  const std::array<char, 2>& digits = kTwoDigits[static_cast<std::size_t>(value) % 100];
  text[at] = digits[0];
  text[at + 1] = digits[1];
}

// The texts are rewritten in place, for every record, without new storage.
void SetText(std::string& text, std::string_view value) {
  if (text.size() == value.size()) {
    std::copy(value.begin(), value.end(), text.begin());
  } else {
    text.assign(value);
  }
}

void SetUndated(ProgramState::CurrentRecord& record) {
  SetText(record.BirthdayText, "00/00/00");
  SetText(record.BirthdayCentury, "19");
}

}  // namespace

void LoadMonthLengths(ProgramState::CurrentRecord& record) {
  for (std::size_t month = 1; month <= 12; ++month)
    record.MonthLengths[month] = kMonthLengths[month - 1];
}

void DecodeBirthday(ProgramState& s) {
  const bool version3 = s.Install.UserFileVersion >= 3;
  if (version3 && (s.Record.BirthdayValue < 1 || s.Record.BirthdayValue > 65535))
    return SetUndated(s.Record);
  // Wide arithmetic: a 2.x value can be any 32-bit number.
  const std::int64_t day_number = version3
                                      ? std::int64_t{s.Record.BirthdayValue} + 1
                                      : std::int64_t{s.Record.BirthdayValue} - k2xDaysBefore1900;
  if (day_number < 1 || day_number > kLastDayNumber) return SetUndated(s.Record);
  s.Record.DayNumber = static_cast<std::int32_t>(day_number);

  // Years counted from 1900, each fourth one a leap year. That is the Gregorian calendar
  // for every day from 1 March 1900 to the last day number (in 2079), 2000 included, and
  // it gives 1900 the 29 February that the stored counts before March 1900 assume.
  std::int32_t year = s.Record.DayNumber / 365;
  const std::int32_t leap_days_before = (year + 3) / 4 - 1;  // floor((year - 1) / 4)
  std::int32_t day = s.Record.DayNumber - 365 * year - leap_days_before;
  if (day < 1) {
    day += 365;
    --year;
    if (year % 4 == 0) ++day;
  }
  const std::size_t leap = year % 4 == 0 ? 1 : 0;
  s.Record.MonthLengths[2] = leap == 1 ? 29 : 28;
  const int month = kMonthTables.month_of_day[leap][static_cast<std::size_t>(std::min(day, 366))];
  day -= kMonthTables.days_before[leap][static_cast<std::size_t>(month)];

  s.Record.BirthdayText.resize(8);
  s.Record.BirthdayText[2] = '/';
  s.Record.BirthdayText[5] = '/';
  SetTwoDigits(s.Record.BirthdayText, 0, month);
  SetTwoDigits(s.Record.BirthdayText, 3, day);
  SetTwoDigits(s.Record.BirthdayText, 6, year % 100);
  SetText(s.Record.BirthdayCentury, year >= 100 ? "20" : "19");
}

}  // namespace natalgen
