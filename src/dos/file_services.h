#pragma once
// The DOS file handle services. Every argument is the caller's variable, passed by
// reference in the fixed order; every result comes back through them. ECode: 0 success,
// 256 + n DOS error n, small positive values for the services' own refusals.

#include <cstdint>
#include <string>

namespace natalgen::dos {

// ShareMode: whether DOS has the sharing open modes (DOS 3.00 and later).
inline constexpr std::int16_t kSharingModes = 4;
inline constexpr std::int16_t kNoSharingModes = 2;

// The AccessMode byte for reading: read only (access bits 0), with the sharing mode deny
// none (0x40) where DOS has it, so that a board holding the file open does not stop the run.
constexpr std::int16_t ReadOnlyAccessMode(std::int16_t ShareMode) {
  constexpr std::int16_t kReadOnly = 0x00;
  constexpr std::int16_t kReadOnlyDenyNone = 0x40;
  return ShareMode == kSharingModes ? kReadOnlyDenyNone : kReadOnly;
}

// Operation 0 or 2 opens the existing file named by FileName (text followed by a NUL) with
// the access bits of AccessMode; an empty FileName closes FileHandle instead (which keeps
// its value). FileHandle is written only by a successful open. A file that another process
// holds is tried again for up to kListLockLimit; then ECode is the sharing or lock
// violation, and FileOpenRefusal says that another process holds it.
void FileOpen(std::int16_t& Operation, std::string& FileName, std::int16_t& AccessMode,
              std::int16_t& Attribute, std::uint16_t& FileHandle, std::int16_t& ECode);

// Why the last FileOpen was refused, in words, where the host refused a link or a kind of
// file ("/srv/bbs/USERFILE.DAT: a FIFO, not a regular file"); empty otherwise. The ECode
// stays the DOS one (access denied).
std::string FileOpenRefusal();

// For an open file that names places, shown so (MAKEWILD.DAT): "" where its owner may say
// where this run goes, else the line that says why not.
std::string FilePlacesRefusal(std::uint16_t FileHandle, const std::string& shown);

// Operation 0 reads TransferCount bytes into the start of Buffer (sized by the caller to
// at least that), at ReadPosition when it is not 0, else at the current position.
// TransferCount comes back as the number of bytes read. Bytes that another process has
// locked are tried again for up to kListLockLimit.
void FileRead(std::uint16_t& FileHandle, std::int16_t& Operation, std::int64_t& ReadPosition,
              std::string& Buffer, std::int32_t& TransferCount, std::int16_t& ECode);

// Finds the next data at or after Position: DataStart is where it begins, DataEnd where that
// run of data ends; both the file's size when no data follows. The bytes from Position to
// DataStart lie in a hole and read as zeros.
void FileNextData(std::uint16_t& FileHandle, std::int64_t& Position, std::int64_t& DataStart,
                  std::int64_t& DataEnd, std::int16_t& ECode);

// Puts the file at its first byte and reports its size.
void FileRewind(std::uint16_t& FileHandle, std::int64_t& FileSize, std::int16_t& ECode);

// Closes FileHandle without changing it; RC is 0 or the bare DOS error number. The exit
// closes the user file with it and keeps RC as the design does: nothing is left to report to.
void FileClose(std::uint16_t& FileHandle, std::int16_t& RC);

}  // namespace natalgen::dos
