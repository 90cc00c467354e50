/*
 * Turns user records into the bytes of a file of equal slots. For each record FieldsOf lists the
 * encoded fields with their offsets in the file's version, EncodeRecord refuses overlaps and
 * places them on a slot of zeros, and patches go on top. WriteUserFile puts out the header as slot
 * 0, then the listed records, the synthetic ones and the trailing bytes, so record n starts at n
 * times SlotLength.
 */
#include "user_file_builder.h"

#include <array>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace natalgen::fixtures {

namespace {

constexpr std::int32_t k2xRecordLength = 258;

struct Field {
  std::string_view what;
  std::size_t offset;
  std::string bytes;
};

// 255 is the most one length byte can hold; "ABC" becomes the bytes 03 41 42 43.
std::string LengthPrefixed(std::string_view what, const std::string& text) {
  if (text.size() > 255)
    throw std::invalid_argument(std::string(what) + " is longer than 255 bytes");
  return static_cast<char>(text.size()) + text;
}

// Keeps the lowest width bytes, least significant first: 258 in two bytes is 02 01. A value of -1
// gives FF in each byte at either width.
std::string LittleEndian(std::uint64_t value, int width) {
  std::string bytes;
  for (int i = 0; i < width; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  return bytes;
}

void AddText(std::vector<Field>& fields, std::string_view what, std::size_t offset,
             const std::string& text) {
  if (!text.empty()) fields.push_back({what, offset, LengthPrefixed(what, text)});
}

std::vector<Field> FieldsOf(const UserFile& file, const UserRecord& record) {
  std::vector<Field> fields;
  fields.push_back({"lead word", 0, LittleEndian(static_cast<std::uint32_t>(record.lead_word), 4)});
  AddText(fields, "name", 4, record.name);
  if (file.version >= 3) {
    AddText(fields, "alternative town", 30, record.alternative_town);
    AddText(fields, "profile", 124, record.profile);
    AddText(fields, "town", 228, record.town);
    AddText(fields, "state", 259, record.state);
    AddText(fields, "alias", 310, record.alias);
    fields.push_back(
        {"birthday", 810, LittleEndian(static_cast<std::uint64_t>(record.birthday), 2)});
    // Always present, so a 3.x slot needs at least 813 bytes.
    fields.push_back({"flags", 812, std::string(1, static_cast<char>(record.flags))});
    return fields;
  }
  for (const auto& [what, text] :
       {std::pair<std::string_view, const std::string&>{"state", record.state},
        {"alternative town", record.alternative_town},
        {"alias", record.alias},
        {"profile", record.profile}}) {
    // 2.x has no place for these, so a value is refused rather than silently lost.
    if (!text.empty()) throw std::invalid_argument(std::string(what) + " is a 3.x field");
  }
  AddText(fields, "town", 42, record.town);
  fields.push_back({"birthday", 224, LittleEndian(static_cast<std::uint64_t>(record.birthday), 4)});
  fields.push_back({"flags", 256, std::string(1, static_cast<char>(record.flags))});
  return fields;
}

// The bound check keeps the slot's length fixed; without it replace could grow the string and
// shift every later slot.
void Place(std::string& slot, std::size_t offset, const std::string& bytes, std::string_view what) {
  if (offset + bytes.size() > slot.size()) {
    throw std::invalid_argument(std::string(what) + " runs past the end of the record");
  }
  slot.replace(offset, bytes.size(), bytes);
}

}  // namespace

std::int32_t SlotLength(const UserFile& file) {
  return file.version >= 3 ? file.record_length : k2xRecordLength;
}

std::string EncodeHeader(const UserFile& file) {
  std::string slot(static_cast<std::size_t>(SlotLength(file)), '\0');
  if (file.version >= 3) {
    // The override changes only this word; the slots keep the size given by record_length.
    const std::uint16_t length =
        file.header_record_length.value_or(static_cast<std::uint16_t>(file.record_length));
    Place(slot, 12, LittleEndian(length, 2), "header");
  }
  return slot;
}

std::string EncodeRecord(const UserFile& file, const UserRecord& record) {
  std::string slot(static_cast<std::size_t>(SlotLength(file)), '\0');
  std::vector<Field> fields = FieldsOf(file, record);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const Field& a = fields[j];
      const Field& b = fields[i];
      // Two ranges overlap when each starts before the other ends. A 3.x name of 25 characters
      // takes bytes 4 to 29 and just touches the alternative town at 30; one of 26 runs into it.
      if (a.offset < b.offset + b.bytes.size() && b.offset < a.offset + a.bytes.size()) {
        throw std::invalid_argument(std::string(a.what) + " runs into " + std::string(b.what));
      }
    }
    Place(slot, fields[i].offset, fields[i].bytes, fields[i].what);
  }
  // Patches skip the overlap check, as they are meant to overwrite fields; where two overlap, the
  // later one wins.
  for (const Patch& patch : record.patches) Place(slot, patch.offset, patch.bytes, "patch");
  return slot;
}

void WriteUserFile(const UserFile& file, std::ostream& out) {
  out << EncodeHeader(file);
  for (const UserRecord& record : file.records) out << EncodeRecord(file, record);
  // Numbering starts at 1 whatever was listed: after two listed records, synthetic user 1 is in
  // slot 3.
  for (std::int64_t i = 1; i <= file.synthetic_records; ++i) {
    out << EncodeRecord(file, SyntheticRecord(file.version, i));
  }
  out << file.trailing;
}

std::string UserFileBytes(const UserFile& file) {
  std::ostringstream out;
  WriteUserFile(file, out);
  return out.str();
}

void WriteUserFile(const UserFile& file, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + path);
  WriteUserFile(file, out);
  // Closing flushes the buffer, so a full disk may show only here; the check has to follow it.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

void AppendEmptySlots(const std::string& path, std::int32_t record_length, std::int64_t slots) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  if (!file) throw std::runtime_error("cannot open " + path);
  file.seekg(0, std::ios::end);
  const std::int64_t size = file.tellg();
  // Rounds up, so a partly filled slot counts as present: 2500 bytes in slots of 1024 start the
  // loop at slot 3. Seeking past the end leaves a gap that reads as zeros.
  for (std::int64_t slot = (size + record_length - 1) / record_length; slot < slots; ++slot) {
    file.seekp(slot * record_length);
    file.put('\0');
  }
  // The last slot whole.
  file.seekp(slots * record_length - 1);
  file.put('\0');
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::int64_t StoredBirthday(int version, int year, int month, int day) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year},
                            std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) throw std::invalid_argument("not a date");
  const year_month_day origin{version >= 3 ? 1900y : 1600y, January, 1d};
  // 1 January 1930 is 10957 in 3.x and 120530 in 2.x.
  return (sys_days{date} - sys_days{origin}).count();
}

// Depends only on version and i, so files come out the same each time. Birthdays step by 7 days
// modulo 29000; the highest 3.x count is 10957 + 28999 = 39956, which fits its 16 bits.
UserRecord SyntheticRecord(int version, std::int64_t i) {
  struct Home {
    const char* town;
    const char* state;
  };
  static constexpr std::array<Home, 8> kHomes{{{"ALBANY", "NY"},
                                               {"SPRINGFIELD, IL.", ""},
                                               {"HARBOR BBS", ""},
                                               {"BIRMINGHAM", "AL"},
                                               {"LOS ANGELES,CA", ""},
                                               {"EL PASO TX", ""},
                                               {"PORTLAND", "or"},
                                               {"ANYTOWN USA", ""}}};
  const Home& home = kHomes[static_cast<std::size_t>(i) % kHomes.size()];
  UserRecord record;
  record.name = "SYNTHETIC USER " + std::to_string(i);
  record.town = home.town;
  if (version >= 3) {
    record.state = home.state;
    if (i % 5 == 0) record.alias = "Handle" + std::to_string(i);
    record.flags = i % 10 == 0 ? 8 : 0;
  } else {
    // 2.x has no state field, so the state joins the town: record 3 gets "BIRMINGHAM AL".
    if (*home.state != '\0') record.town += std::string(" ") + home.state;
    record.flags = i % 10 == 0 ? 1 : 0;
  }
  // Birthdays spread over 1930 to 2009.
  record.birthday = StoredBirthday(version, 1930, 1, 1) + (i * 7) % 29000;
  return record;
}

}  // namespace natalgen::fixtures
