// The DOS file handle services: their own rules, over the host's files.
#include "dos/file_services.h"

#include "dos/dos_errors.h"
#include "dos/file_service_rules.h"
#include "dos/host_files.h"

namespace natalgen::dos {

void FileOpen(std::int16_t& Operation, std::string& FileName, std::int16_t& AccessMode,
              std::int16_t& /*Attribute*/, std::uint16_t& FileHandle, std::int16_t& ECode) {
  if (FileName.empty()) {
    const int dos_error = CloseHostHandle(FileHandle);
    ECode = dos_error == 0 ? 0 : ECodeOf(dos_error);
    return;
  }
  FileAccess access = FileAccess::kRead;
  ECode = OpenRequestECode(Operation, AccessMode, access);
  if (ECode != 0) return;
  ECode = OpenHostHandle(FileName, access, AccessMode, FileHandle);
}

std::string FileOpenRefusal() { return LastHostOpenRefusal(); }

void FileRead(std::uint16_t& FileHandle, std::int16_t& Operation, std::int64_t& ReadPosition,
              std::string& Buffer, std::int32_t& TransferCount, std::int16_t& ECode) {
  ECode = ReadOperationECode(Operation);
  if (ECode != 0) return;
  if (ReadPosition < 0) {
    // A handle not open is refused first; the host answers a seek before the start so.
    ECode = ECodeOf(HostHandleIsOpen(FileHandle) ? kGeneralFailure : kInvalidHandle);
    return;
  }
  std::int32_t got = 0;
  ECode = ReadHostHandle(FileHandle, ReadPosition, Buffer.data(),
                         ReadableCount(Buffer, TransferCount), got);
  if (ECode == 0) TransferCount = got;
}

void FileRewind(std::uint16_t& FileHandle, std::int64_t& FileSize, std::int16_t& ECode) {
  ECode = RewindHostHandle(FileHandle, FileSize);
}

void FileClose(std::uint16_t& FileHandle, std::int16_t& RC) {
  RC = static_cast<std::int16_t>(CloseHostHandle(FileHandle));
}

}  // namespace natalgen::dos
