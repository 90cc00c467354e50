#pragma once
// Builds 2.x and 3.x user files from plain field values, for tests, the sample board and
// the benchmark. Each text is written as a length byte and its bytes; fields that are
// not given stay zero bytes.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace natalgen::fixtures {

// Raw bytes put at a record offset after the fields, for what the fields cannot say
// (a length byte that disagrees with its text, bytes beyond a field).
struct Patch {
  std::size_t offset = 0;
  std::string bytes;
};

struct UserRecord {
  std::int32_t lead_word = 0;  // 0 for an active record
  std::string name;
  std::string town;
  std::string state;             // 3.x only
  std::string alternative_town;  // 3.x only
  std::string alias;             // 3.x only
  std::string profile;           // 3.x only: the security profile name
  // 3.x: the status byte at offset 812 (bit 8: not listed); 2.x: the byte at offset 256
  // (not 0: not listed).
  std::uint8_t flags = 0;
  // The stored day count: 3.x keeps its low 16 bits (0xFFFF: none), 2.x 32 bits (-1: none).
  std::int64_t birthday = 0;
  std::vector<Patch> patches;
};

struct UserFile {
  int version = 3;
  std::int32_t record_length = 1024;  // the 3.x slot size; a 2.x slot is always 258 bytes
  std::optional<std::uint16_t> header_record_length;  // 3.x header word, if not record_length
  std::vector<UserRecord> records;
  std::int64_t synthetic_records = 0;  // SyntheticRecord(version, 1..n), after records
  std::string trailing;                // bytes after the last record
};

// Bytes per slot of the file.
std::int32_t SlotLength(const UserFile& file);

// Slot 0: the 3.x header with its record length at offset 12, or 258 zero bytes for 2.x.
std::string EncodeHeader(const UserFile& file);

// One slot. Throws std::invalid_argument when a field does not fit the record or runs
// into another field, or names a 3.x field in a 2.x file.
std::string EncodeRecord(const UserFile& file, const UserRecord& record);

// The whole file: header, records, synthetic records, trailing bytes.
void WriteUserFile(const UserFile& file, std::ostream& out);
std::string UserFileBytes(const UserFile& file);
// Throws std::runtime_error when the file cannot be written.
void WriteUserFile(const UserFile& file, const std::string& path);

// Makes the file at path `slots` slots of record_length bytes long (slot 0 included): the
// slots past its end read as zeros, as a board's empty records do, and each holds data (a
// zero written at its start), since a run passes over a slot that lies wholly inside a hole
// without reading it. Long slots keep what is written small: one block of each.
void AppendEmptySlots(const std::string& path, std::int32_t record_length, std::int64_t slots);

// The stored day count of a date from 1 March 1900 on: 3.x counts days from
// 1 January 1900, 2.x from 1 January 1600.
std::int64_t StoredBirthday(int version, int year, int month, int day);

// A plausible active user for record i (1, 2, ...): names, towns and birthdays vary,
// and every tenth user is not listed.
UserRecord SyntheticRecord(int version, std::int64_t i);

}  // namespace natalgen::fixtures
