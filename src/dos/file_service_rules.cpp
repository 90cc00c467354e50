/*
 * Checks the operation word and access bits of an open, the operation word of a read, and the size
 * of a read, without touching a file.
 */
#include "dos/file_service_rules.h"

#include <algorithm>

#include "dos/dos_errors.h"

namespace natalgen::dos {

std::int16_t OpenRequestECode(std::int16_t Operation, std::int16_t AccessMode, FileAccess& access) {
  if (Operation != 0 && Operation != 2) return 1;
  // The mask drops the sharing bits: 0x42 is judged as 2, read and write.
  switch (AccessMode & 0x07) {
    case 0:
      access = FileAccess::kRead;
      return 0;
    case 1:
      access = FileAccess::kWrite;
      return 0;
    case 2:
      access = FileAccess::kReadWrite;
      return 0;
    default:
      return ECodeOf(kInvalidAccessCode);
  }
}

std::int16_t ReadOperationECode(std::int16_t Operation) { return Operation == 0 ? 0 : 3; }

std::size_t ReadableCount(const std::string& Buffer, std::int32_t TransferCount) {
  // A negative count becomes 0 before the cast, which would otherwise make it huge.
  return std::min(Buffer.size(), static_cast<std::size_t>(std::max(TransferCount, 0)));
}

}  // namespace natalgen::dos
