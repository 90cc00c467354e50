#pragma once
// The parts of the file handle services' contracts that no host call decides: which
// operation words are provided, the access bits of a DOS open mode, and how much one read
// may move into the caller's storage.

#include <cstddef>
#include <cstdint>
#include <string>

namespace natalgen::dos {

enum class FileAccess { kRead, kWrite, kReadWrite };

// The host's word for an access: one of the three given, in that order.
template <typename Word>
constexpr Word ByAccess(FileAccess access, Word read, Word write, Word read_write) {
  return access == FileAccess::kRead ? read : access == FileAccess::kWrite ? write : read_write;
}

// FileOpen with a name: ECode 1 for an operation word other than 0 or 2 (creating and
// appending are never asked for), 268 for access bits that DOS does not know; otherwise 0,
// and access is the one asked for.
std::int16_t OpenRequestECode(std::int16_t Operation, std::int16_t AccessMode, FileAccess& access);

// FileRead: ECode 3 for an operation word other than 0 (the other transfers are never
// asked for), otherwise 0.
std::int16_t ReadOperationECode(std::int16_t Operation);

// The bytes one read may move: as many as asked for, never past the caller's storage.
std::size_t ReadableCount(const std::string& Buffer, std::int32_t TransferCount);

}  // namespace natalgen::dos
