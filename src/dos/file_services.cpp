// The DOS file handle services: their own rules, over the host's files.
#include "dos/file_services.h"

#include "dos/dos_errors.h"
#include "dos/file_service_rules.h"
#include "dos/handle_table.h"
#include "dos/held_files.h"
#include "dos/host_file.h"
#include "dos/read_ahead.h"

namespace natalgen::dos {

namespace {

// What a handle stands for: the host's file, the file position that reads at the current
// position go on from (kept here, so that a read needs no seek), and its read-ahead.
struct OpenFile {
  HostFile file;
  std::int64_t position = 0;
  ReadAhead ahead;
};

HandleTable<OpenFile>& Handles() {
  static HandleTable<OpenFile> table;
  return table;
}

std::string& OpenRefusal() {
  static std::string refusal;
  return refusal;
}

int CloseHandle(std::uint16_t handle) {
  OpenFile* open_file = Handles().Find(handle);
  if (!open_file) return kInvalidHandle;
  const int dos_error = open_file->file.Close();
  Handles().Remove(handle);
  return dos_error;
}

}  // namespace

void FileOpen(std::int16_t& Operation, std::string& FileName, std::int16_t& AccessMode,
              std::int16_t& /*Attribute*/, std::uint16_t& FileHandle, std::int16_t& ECode) {
  if (FileName.empty()) {
    const int dos_error = CloseHandle(FileHandle);
    ECode = dos_error == 0 ? 0 : ECodeOf(dos_error);
    return;
  }
  FileAccess access = FileAccess::kRead;
  ECode = OpenRequestECode(Operation, AccessMode, access);
  if (ECode != 0) return;
  OpenRefusal().clear();
  OpenFile opened;
  const bool free = WaitWhileHeld([&] {
    ECode = opened.file.Open(FileName, access, AccessMode, OpenRefusal());
    return !IsHeld(ECode);
  });
  if (!free) OpenRefusal() = HeldText();
  if (ECode != 0) return;
  if (std::optional<std::uint16_t> added = Handles().Add(std::move(opened))) {
    FileHandle = *added;
  } else {
    ECode = ECodeOf(kTooManyOpenFiles);
  }
}

std::string FileOpenRefusal() { return OpenRefusal(); }

std::string FilePlacesRefusal(std::uint16_t FileHandle, const std::string& shown) {
  const OpenFile* const open_file = Handles().Find(FileHandle);
  return open_file ? open_file->file.PlacesRefusal(shown) : std::string();
}

void FileRead(std::uint16_t& FileHandle, std::int16_t& Operation, std::int64_t& ReadPosition,
              std::string& Buffer, std::int32_t& TransferCount, std::int16_t& ECode) {
  ECode = ReadOperationECode(Operation);
  if (ECode != 0) return;
  OpenFile* const open_file = Handles().Find(FileHandle);
  if (!open_file) {
    ECode = ECodeOf(kInvalidHandle);
    return;
  }
  // A seek before the start is refused, as the host answers one.
  if (ReadPosition < 0) {
    ECode = ECodeOf(kGeneralFailure);
    return;
  }
  if (ReadPosition != 0) open_file->position = ReadPosition;
  std::size_t got = 0;
  // A part of the file locked by another process (Windows) is waited for as at the open.
  WaitWhileHeld([&] {
    ECode = ReadThrough(open_file->file, open_file->ahead, Buffer.data(),
                        ReadableCount(Buffer, TransferCount), open_file->position, got);
    return !IsHeld(ECode);
  });
  if (ECode != 0) return;
  open_file->position += static_cast<std::int64_t>(got);
  TransferCount = static_cast<std::int32_t>(got);
}

void FileNextData(std::uint16_t& FileHandle, std::int64_t& Position, std::int64_t& DataStart,
                  std::int64_t& DataEnd, std::int16_t& ECode) {
  OpenFile* const open_file = Handles().Find(FileHandle);
  if (!open_file) {
    ECode = ECodeOf(kInvalidHandle);
    return;
  }
  ECode = open_file->file.NextDataAt(Position, DataStart, DataEnd);
}

void FileRewind(std::uint16_t& FileHandle, std::int64_t& FileSize, std::int16_t& ECode) {
  OpenFile* const open_file = Handles().Find(FileHandle);
  if (!open_file) {
    ECode = ECodeOf(kInvalidHandle);
    return;
  }
  ECode = open_file->file.Size(FileSize);
  if (ECode != 0) return;
  open_file->position = 0;
  ForgetReadAhead(open_file->ahead);
}

void FileClose(std::uint16_t& FileHandle, std::int16_t& RC) {
  RC = static_cast<std::int16_t>(CloseHandle(FileHandle));
}

}  // namespace natalgen::dos
