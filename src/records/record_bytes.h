#pragma once
// Reading the fields of the record in RecordBuffer: little-endian numbers, length bytes
// and the text behind them. Offsets count from 0 and lie inside the record.

#include <cstdint>
#include <string>

namespace natalgen {

inline std::uint8_t ByteAt(const std::string& record, std::size_t offset) {
  return static_cast<std::uint8_t>(record[offset]);
}

inline std::uint16_t Word16At(const std::string& record, std::size_t offset) {
  return static_cast<std::uint16_t>(ByteAt(record, offset) | ByteAt(record, offset + 1) << 8);
}

inline std::int32_t Int32At(const std::string& record, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | ByteAt(record, offset + i);
  return static_cast<std::int32_t>(value);
}

// Overwrites text with the length bytes from offset, reusing its storage.
inline void TakeText(const std::string& record, std::size_t offset, std::size_t length,
                     std::string& text) {
  text.assign(record, offset, length);
}

}  // namespace natalgen
