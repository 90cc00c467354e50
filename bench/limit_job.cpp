/*
 * Turns fixed-length user records into text lines through the reads and writes of a LimitFiles.
 * WriteLimitList settles the layout and record length, then walks blocks of whole records and
 * hands each one after slot 0 to AppendLine. That either drops the record or appends one line to a
 * shared buffer, which is written out whenever it reaches 64 KiB and once more at the end.
 */
#include "bench/limit_job.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace natalgen::bench {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

// Offsets count from the start of a record. Those of name, towns and state point at a length byte,
// with the text right after it.
struct Layout {
  std::size_t name, town, alternative_town, state, birthday, hidden;
  std::size_t longest_name, shortest_town, longest_town;
  bool version3;
};

constexpr Layout kLayout3{4, 228, 30, 259, 810, 812, 25, 2, 255, true};
constexpr Layout kLayout2{4, 42, 0, 0, 224, 256, 37, 3, 37, false};

// Going through unsigned char keeps bytes above 127 from turning negative where char is signed.
unsigned ByteAt(const char* record, std::size_t offset) {
  return static_cast<unsigned char>(record[offset]);
}

// MM/DD/YY of a day count since 31 December 1899, as the program decodes it (two digits each).
bool DecodeDays(std::int64_t days, char* out) {
  // On false, out is left untouched, so the caller's zeros stay.
  if (days < 1 || days > 65535) return false;
  std::int64_t year = days / 365;
  // Takes off whole years and the leap days before this one: 32873 gives year 90 and 32873 - 32850
  // - 22 = day 1, so 01/01/90.
  std::int64_t day = days - 365 * year - (year >= 1 ? (year - 1) / 4 : -1);
  if (day < 1) {
    day += 365;
    --year;
    // Stepping back into a leap year needs day 366: 32507 first gives year 89, day 0, and ends as
    // 12/31/88.
    if (year % 4 == 0) ++day;
  }
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  for (; month < 11; ++month) {
    const int month_length = kLengths[month] + (month == 1 && leap ? 1 : 0);
    if (day <= month_length) break;
    day -= month_length;
  }
  const int values[3] = {month + 1, static_cast<int>(day), static_cast<int>(year % 100)};
  for (int i = 0; i < 3; ++i) {
    out[2 * i] = static_cast<char>('0' + values[i] / 10 % 10);
    out[2 * i + 1] = static_cast<char>('0' + values[i] % 10);
  }
  return true;
}

void AppendLine(const Layout& layout, const char* record, std::string& out) {
  if (std::memcmp(record, "\0\0\0\0", 4) != 0) return;
  if (layout.version3 ? (ByteAt(record, layout.hidden) & 8) != 0
                      : ByteAt(record, layout.hidden) != 0)
    return;
  const unsigned name = ByteAt(record, layout.name);
  if (name < 1 || name > layout.longest_name) return;
  std::size_t town = layout.town;
  unsigned town_length = ByteAt(record, town);
  // A 3.x record with a town under 2 characters falls back to the other town field, which must
  // hold 3 to 30; a 2.x record is dropped.
  if (town_length < layout.shortest_town) {
    if (!layout.version3) return;
    town = layout.alternative_town;
    town_length = ByteAt(record, town);
    if (town_length < 3 || town_length > 30) return;
  }
  if (town_length > layout.longest_town) return;
  std::int64_t days;
  if (layout.version3) {
    days = ByteAt(record, layout.birthday) | ByteAt(record, layout.birthday + 1) << 8;
    if (days == 0xFFFF) return;
    // Stored 0 becomes day 1, and the highest value left, 65534, becomes 65535, the last day
    // DecodeDays accepts.
    days += 1;
  } else {
    std::int32_t value;
    // Records of 258 bytes give no 4-byte alignment, so the value is copied out instead of read
    // through a pointer.
    std::memcpy(&value, record + layout.birthday, 4);
    if (value == -1) return;
    days = static_cast<std::int64_t>(value) - 109572;
  }
  char date[6] = {'0', '0', '0', '0', '0', '0'};
  // A day out of range does not drop the record; its line starts with "B00001900 ".
  DecodeDays(days, date);
  const char head[10] = {'B', date[0], date[1], date[2], date[3], '1', '9', date[4], date[5], ' '};
  out.append(head, sizeof head);
  out.append(record + layout.name + 1, name);
  out.append(", from ");
  out.append(record + town + 1, town_length);
  if (layout.version3 && ByteAt(record, layout.state) == 2) {
    out.append(", ");
    out.append(record + layout.state + 1, 2);
  }
  out.append("\r\n");
}

}  // namespace

long WriteLimitList(LimitFiles& files, bool version3) {
  const Layout& layout = version3 ? kLayout3 : kLayout2;
  std::vector<char> block(kBlock + 1024 * 32);
  std::size_t length = 258;
  if (version3) {
    if (files.Read(block.data(), 16) < 14) return -1;
    length = ByteAt(block.data(), 12) | ByteAt(block.data(), 13) << 8;
    // The hidden byte is the furthest one read, so a record must reach past it. Rewinding makes
    // slot 0 the header again.
    if (length <= layout.hidden || !files.Rewind()) return -1;
  }
  // A block of whole records, about 64 KiB.
  const std::size_t records_per_block = length >= kBlock ? 1 : kBlock / length;
  // Whole records keep any from straddling two blocks: 254 of 258 bytes make 65,532.
  block.resize(records_per_block * length);

  std::string out;
  // A line takes at most 303 bytes, so the buffer never outgrows this before it is written.
  out.reserve(kBlock + 512);
  bool header = true;
  long records = 0;
  for (;;) {
    const std::size_t got = files.Read(block.data(), block.size());
    const std::size_t whole = got / length;
    for (std::size_t k = header ? 1 : 0; k < whole; ++k) {
      AppendLine(layout, block.data() + k * length, out);
      // Unlisted records count too.
      ++records;
      if (out.size() >= kBlock) {
        if (!files.Write(out.data(), out.size())) return -1;
        out.clear();
      }
    }
    header = false;
    if (got < block.size()) break;
  }
  return files.Write(out.data(), out.size()) ? records : -1;
}

}  // namespace natalgen::bench
