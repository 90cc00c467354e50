/*
 * Reads the text list that describes a user file and builds the UserFile from it. Each line is
 * split at its TABs, and its first column selects how the others are unescaped or converted and
 * where they are stored. Entries act on what came before them: layout entries must precede the
 * users, and a patch belongs to the latest user. Each user and patch is encoded once on the spot,
 * so that a value that does not fit is reported with the number of its own line.
 */
#include "user_list.h"

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace natalgen::fixtures {

namespace {

// Starts with one column, so columns[0] exists even for a line without a TAB. Neighbouring TABs
// give empty columns: "user", TAB, TAB, "X" makes three.
std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> columns(1);
  for (char c : line) {
    if (c == '\t') {
      columns.emplace_back();
    } else {
      columns.back() += c;
    }
  }
  return columns;
}

// Works on a single column after the split, which lets \t put a TAB inside a text. A lone
// backslash at the very end is kept as it is; other unknown escapes throw.
std::string Unescape(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
    } else if (text[i + 1] == 't') {
      bytes += '\t';
      ++i;
    } else if (text[i + 1] == '\\') {
      bytes += '\\';
      ++i;
    } else if (text[i + 1] == 'x' && i + 3 < text.size() &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      // Skips three characters, and the loop's own step skips the fourth, so \x41 is consumed
      // whole and adds one byte.
      i += 3;
    } else {
      throw std::invalid_argument("unknown escape in \"" + text + "\"");
    }
  }
  return bytes;
}

std::int64_t Number(const std::string& text) {
  const bool hexadecimal = text.starts_with("0x") || text.starts_with("0X");
  std::size_t used = 0;
  std::int64_t value = 0;
  try {
    // std::stoll stops at the first character it cannot use, so the count of used characters is
    // compared with the length afterwards: "12x" uses 2 of 3 and is refused. Its exceptions for no
    // digits and for overflow both derive from std::logic_error and end in the same message.
    value = std::stoll(text, &used, hexadecimal ? 16 : 10);
  } catch (const std::logic_error&) {
    used = 0;
  }
  // The empty text needs its own test, because 0 used characters would equal its length.
  if (text.empty() || used != text.size())
    throw std::invalid_argument("not a number: \"" + text + "\"");
  return value;
}

std::int64_t Birthday(int version, const std::string& text) {
  if (text.empty()) return 0;
  if (text == "none") return version >= 3 ? 0xFFFF : -1;
  // Only the length and the two dashes decide that this is a date; Number and StoredBirthday then
  // reject bad digits and impossible days. Anything else is taken as a day count, so "soon" fails
  // as a number.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    return StoredBirthday(version, static_cast<int>(Number(text.substr(0, 4))),
                          static_cast<int>(Number(text.substr(5, 2))),
                          static_cast<int>(Number(text.substr(8, 2))));
  }
  return Number(text);
}

// Lets a line leave out its last columns. The empty string is static because a reference to it is
// returned.
const std::string& Column(const std::vector<std::string>& columns, std::size_t i) {
  static const std::string kEmpty;
  return i < columns.size() ? columns[i] : kEmpty;
}

void ReadEntry(const std::vector<std::string>& columns, UserFile& file) {
  const std::string& key = columns[0];
  const bool layout = key == "version" || key == "record-length" || key == "header-record-length";
  // Users already read were converted and checked with the earlier version and lengths, so
  // changing these later would make those checks meaningless.
  if (layout && !file.records.empty())
    throw std::invalid_argument(key + " comes before the first user");
  if (key == "version") {
    file.version = static_cast<int>(Number(Column(columns, 1)));
    if (file.version != 2 && file.version != 3) throw std::invalid_argument("version is 2 or 3");
  } else if (key == "record-length") {
    file.record_length = static_cast<std::int32_t>(Number(Column(columns, 1)));
    if (file.record_length < 16)
      throw std::invalid_argument("a record holds at least the 16-byte header");
  } else if (key == "header-record-length") {
    file.header_record_length = static_cast<std::uint16_t>(Number(Column(columns, 1)));
  } else if (key == "trailing") {
    file.trailing = Unescape(Column(columns, 1));
  } else if (key == "synthetic") {
    file.synthetic_records = Number(Column(columns, 1));
  } else if (key == "user") {
    UserRecord record;
    record.name = Unescape(Column(columns, 1));
    record.town = Unescape(Column(columns, 2));
    record.state = Unescape(Column(columns, 3));
    record.alias = Unescape(Column(columns, 4));
    record.profile = Unescape(Column(columns, 5));
    record.birthday = Birthday(file.version, Column(columns, 6));
    // Number refuses an empty text, so an empty column has to be skipped; the record then keeps
    // its default of 0.
    if (!Column(columns, 7).empty())
      record.flags = static_cast<std::uint8_t>(Number(Column(columns, 7)));
    if (!Column(columns, 8).empty())
      record.lead_word = static_cast<std::int32_t>(Number(Column(columns, 8)));
    record.alternative_town = Unescape(Column(columns, 9));
    EncodeRecord(file, record);  // says now which field does not fit
    file.records.push_back(std::move(record));
  } else if (key == "patch") {
    if (file.records.empty()) throw std::invalid_argument("patch before the first user");
    file.records.back().patches.push_back(
        {static_cast<std::size_t>(Number(Column(columns, 1))), Unescape(Column(columns, 2))});
    // The slot is built again with the new patch just to check that it fits; the result is
    // dropped.
    EncodeRecord(file, file.records.back());
  } else {
    throw std::invalid_argument("unknown entry \"" + key + "\"");
  }
}

}  // namespace

UserFile ReadUserList(std::istream& in) {
  UserFile file;
  std::string line;
  // The number goes up for skipped blank and comment lines too, so messages match what an editor
  // shows.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    try {
      ReadEntry(Columns(line), file);
    } catch (const std::exception& problem) {
      // Whatever the entry threw becomes a std::runtime_error with the line number in front, and
      // reading stops at this first problem.
      throw std::runtime_error("line " + std::to_string(number) + ": " + problem.what());
    }
  }
  return file;
}

}  // namespace natalgen::fixtures
