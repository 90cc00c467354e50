/*
 * Wraps the DOS queries for files and directories, which leave their results in the shared state.
 * AskCurrentDirectory and SearchAlongPath both overwrite DirectoryBuffer, so the later call
 * decides what CompletedDirectory builds. A path without a drive also needs the DriveNumber from
 * AskCurrentDirectory, so that call comes before CompletedDirectory even when the path search
 * supplies the directory.
 */
#include "run/directory_search.h"

#include "dos/ascii_text.h"
#include "dos/directory_queries.h"
#include "dos/dos_errors.h"
#include "dos/dos_names.h"
#include "screen/error_screens.h"
#include "state/exit_status.h"

namespace natalgen {

namespace {

constexpr std::size_t kDirectoryBufferLength = 67;
constexpr std::int16_t kCurrentDirectoryOperation = 1;
constexpr std::int16_t kDefaultDrive = 0;
constexpr std::int16_t kNormalFiles = 0;

}  // namespace

void CountMatchingFiles(ProgramState& s, const std::string& name) {
  std::string spec = name + '\0';
  dos::FileFindCount(spec, s.FoundCount);
}

void AskCurrentDirectory(ProgramState& s) {
  std::int16_t operation = kCurrentDirectoryOperation;
  s.DriveNumber = kDefaultDrive;
  s.DirectoryBuffer.assign(kDirectoryBufferLength, ' ');
  dos::CurrentDir(operation, s.DriveNumber, s.DirectoryBuffer, s.ECode);
}

void SearchAlongPath(ProgramState& s, const std::string& name) {
  std::string file_name = name + '\0';
  std::int16_t attribute = kNormalFiles;
  s.DirectoryBuffer.assign(kDirectoryBufferLength, ' ');
  dos::PathSearch(file_name, attribute, s.DirectoryBuffer, s.ECode);
}

void RefuseUnlistedSearch(ProgramState& s, const std::string& name, int status) {
  const std::optional<dos::UnlistedDirectory> unlisted = dos::LastUnlistedDirectory();
  // Access denied does not end the run here; UnlistedNote can still tell of it.
  if (!unlisted || unlisted->failure.dos_error == dos::kAccessDenied) return;
  const std::string failure = "cannot look for " + name + ": " + dos::UnlistedText(*unlisted);
  if (status != kStatusInputOutput) ErrorTrap(s, status, failure);
  // Set before the report, which puts the meaning of ECode behind the failure text.
  s.ECode = dos::ECodeOf(unlisted->failure.dos_error);
  ReportECodeFailure(s, failure);
}

std::string UnlistedNote() {
  const std::optional<dos::UnlistedDirectory> unlisted = dos::LastUnlistedDirectory();
  if (!unlisted) return {};
  return "; " + dos::UnlistedText(*unlisted);
}

bool DirectoryBufferIsBlank(const ProgramState& s) {
  return s.DirectoryBuffer.find_first_not_of(' ') == std::string::npos;
}

std::string CompletedDirectory(const ProgramState& s) {
  std::string directory = s.DirectoryBuffer.substr(0, s.DirectoryBuffer.find('\0'));
  dos::ToUpperAscii(directory);
  directory = dos::WithoutTrailingBlanks(directory);
  // The size is tested first because compare throws when its start lies past the end, as with an
  // empty text.
  if (directory.size() < 3 || directory.compare(1, 2, ":\\") != 0) {
    // Drive 3 gives 64 + 3 = 67, the letter C. An empty text becomes "C:\", so back() below has a
    // character to read.
    directory.insert(0, std::string(1, static_cast<char>(64 + s.DriveNumber)) + ":\\");
  }
  if (directory.back() != '\\') directory += '\\';
  return directory;
}

}  // namespace natalgen
