// The DOS file, drive and directory queries: their own rules, over the host's directories.
#include "dos/directory_queries.h"

#include "dos/dos_errors.h"
#include "dos/dos_path.h"
#include "dos/host_directories.h"

namespace natalgen::dos {

void DosVersionQuery(std::int16_t& DosVersion) {
  // The sharing open modes are always there on a host of today.
  DosVersion = 500;
}

void FileFindCount(std::string& Spec, std::int32_t& FoundCount) {
  FoundCount = CountHostEntries(ParseDosPath(Spec), kEveryEntry);
}

void CurrentDir(std::int16_t& Operation, std::int16_t& DriveNumber, std::string& DirectoryBuffer,
                std::int16_t& ECode) {
  const int default_drive = CurrentDrive();
  const int asked = DriveNumber & 0xFF;
  // Changing the drive or directory, and making or removing one, are never asked for.
  if (Operation != 1) {
    ECode = 1;
  } else if (DirectoryBuffer.empty()) {
    ECode = 0;
  } else {
    ECode = PutCurrentDirectory(asked == 0 ? default_drive : asked, DirectoryBuffer);
  }
  DriveNumber = static_cast<std::int16_t>((DriveNumber & 0xFF00) | default_drive);
}

void PathSearch(std::string& FileName, std::int16_t& Attribute, std::string& DirectoryBuffer,
                std::int16_t& ECode) {
  ECode = ECodeOf(kFileNotFound);
  if (FileName.empty()) return;
  const PathParts name = ParseDosPath(FileName);
  if (CountHostEntries(name, Attribute) > 0) {
    PutDirectoryText(DirectoryBuffer, "");
    ECode = 0;
    return;
  }
  // Only a relative name can lie along the path.
  if (name.start != PathStart::kCurrentDirectory) return;
  if (std::optional<std::string> directory = DirectoryAlongSearchPath(name, Attribute)) {
    PutDirectoryText(DirectoryBuffer, *directory);
    ECode = 0;
  }
}

}  // namespace natalgen::dos
