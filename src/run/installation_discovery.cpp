#include "run/installation_discovery.h"

#include <cstdlib>

#include "dos/ascii_text.h"
#include "dos/dos_errors.h"
#include "dos/dos_names.h"
#include "dos/drive_map.h"
#include "dos/file_services.h"
#include "dos/slash_argument.h"
#include "records/user_file.h"
#include "run/advice_screens.h"
#include "run/directory_search.h"
#include "screen/error_screens.h"
#include "state/exit_status.h"

namespace natalgen {

namespace {

const std::string kMakewildName = "MAKEWILD.DAT";
const std::string kUserFile3Name = "ALLUSERS.DAT";
const std::string kUserFile2Name = "USERFILE.DAT";
constexpr std::size_t kDirectoryLengthOffset = 163;
constexpr std::size_t kDirectoryOffset = 164;
// A path search that fails is repeated at once, 21 attempts in all, since a network drive
// along the path may answer only on a later try.
constexpr int kPathSearchAttempts = 21;

bool LocateMakewild(ProgramState& s) {
  CountMatchingFiles(s, kMakewildName);
  // Where letter case counts, MAKEWILD.DAT and makewild.dat can both be here: either way
  // the file is in this directory.
  if (s.FoundCount >= 1) {
    AskCurrentDirectory(s);
    if (s.ECode != 0) ReportECodeFailure(s, "cannot learn the current directory");
  } else {
    RefuseUnlistedSearch(s, kMakewildName, kStatusInputOutput);
    AskCurrentDirectory(s);  // only the drive it reports is used
    int attempt = 1;
    SearchAlongPath(s, kMakewildName);
    while (s.ECode != 0 && attempt < kPathSearchAttempts) {
      ++attempt;
      SearchAlongPath(s, kMakewildName);
    }
    if (s.ECode != 0) return false;
  }
  s.Install.MakewildPath = CompletedDirectory(s) + kMakewildName;
  CountMatchingFiles(s, s.Install.MakewildPath);
  if (s.FoundCount == 0) RefuseUnlistedSearch(s, kMakewildName, kStatusInputOutput);
  return s.FoundCount >= 1;
}

// The directory is glued to the file name as it stands, so it must end in a backslash;
// an empty one is a broken installation, one of more than 60 bytes is not trusted.
void TakeUserFileDirectory(ProgramState& s) {
  const auto length = static_cast<unsigned char>(s.Access.RecordBuffer[kDirectoryLengthOffset]);
  if (length == 0) ReportMakewildError(s);
  if (length > kLongestUserFileDirectory) {
    s.Install.UserFilePath = kUserFile3Name;
    s.Install.MakewildFound = MakewildUse::kDirectoryTooLong;
    s.Install.MakewildUnusedLength = length;
    return;
  }
  const std::string directory = s.Access.RecordBuffer.substr(kDirectoryOffset, length);
  // Where no directory begins with "/" (Windows), one that does names none.
  if (const std::string_view refusal = dos::SlashDirectoryRefusal();
      !refusal.empty() && directory.front() == '/') {
    ReportMakewildError(
        s, "names " + directory + ", which cannot be a directory: " + std::string(refusal));
  }
  s.Install.MakewildFound = MakewildUse::kNamesDirectory;
  s.Install.UserFilePath = directory + kUserFile3Name;
  s.Install.MakewildUserFilePath = s.Install.UserFilePath;
}

void ReadMakewild(ProgramState& s) {
  const std::string shown_name = NameWithHostPath(s.Install.MakewildPath);
  std::int16_t operation = 0;
  std::int16_t attribute = 0;
  s.FileHandle = 0;
  s.Access.RecordLength = kMakewildRecordLength;
  s.Access.RecordBuffer.assign(kMakewildRecordLength, ' ');
  s.AccessMode = dos::ReadOnlyAccessMode(s.Start.ShareMode);
  std::string file_name = s.Install.MakewildPath + '\0';
  s.ECode = 0;
  dos::FileOpen(operation, file_name, s.AccessMode, attribute, s.FileHandle, s.ECode);
  if (s.ECode > 0) ReportECodeFailure(s, "cannot open " + shown_name);
  if (const std::string refusal = dos::FilePlacesRefusal(s.FileHandle, shown_name);
      !refusal.empty()) {
    ErrorTrap(s, kStatusNoPermission, refusal);
  }

  s.Access.RecordNumber = 0;
  SeekRecord(s);
  s.Access.TransferCount = s.Access.RecordLength;
  dos::FileRead(s.FileHandle, operation, s.Access.ReadPosition, s.Access.RecordBuffer,
                s.Access.TransferCount, s.ECode);
  if (s.ECode > 0) ReportECodeFailure(s, "cannot read " + shown_name);
  // A file shorter than one record is not a board's configuration: it is passed over.
  if (s.Access.TransferCount >= s.Access.RecordLength) {
    TakeUserFileDirectory(s);
  } else {
    s.Install.MakewildFound = MakewildUse::kTooShort;
    s.Install.MakewildUnusedLength = s.Access.TransferCount;
  }

  // Closed by FileOpen with an empty name rather than FileClose: this close reports in
  // ECode, which is tested like the open and the read before it.
  std::string no_name;
  dos::FileOpen(operation, no_name, s.AccessMode, attribute, s.FileHandle, s.ECode);
  if (s.ECode > 0) ReportECodeFailure(s, "cannot close " + shown_name);
  s.FileHandle = 0;
}

// The directory the drive of the user file tried would be for it to be the one here, where
// there is one here and the directories tell it; "" otherwise.
std::string DriveDirectoryForUserFileHere(ProgramState& s, const std::string& tried) {
  CountMatchingFiles(s, kUserFile3Name);
  if (s.FoundCount < 1 || tried.size() < 2 || tried[1] != ':') return {};
  const std::optional<dos::HostPath> root = dos::DriveRootForCurrentDirectory(tried);
  return root ? dos::HostPathText(*root) : std::string();
}

// Without NATALGEN_DRIVES a board's DOS drives are the host's own, which is right only for
// a board run on them directly: a run from another directory, or for a board inside a DOS
// emulator, finds no user file; a map that puts the board's drive elsewhere finds none
// either. What to do then, where the user file tried is the one that is here; "" where
// the map is set and nothing points at it.
std::string DriveMapHint(ProgramState& s, const std::string& tried) {
  const char* drives = std::getenv("NATALGEN_DRIVES");
  const bool set = drives != nullptr && *drives != '\0';
  const std::string directory = DriveDirectoryForUserFileHere(s, tried);
  CountMatchingFiles(s, kUserFile3Name);
  const bool here = s.FoundCount >= 1;
  if (set && !here) return {};
  const std::string example =
      directory.empty() ? dos::DriveMapExample() : dos::DriveMapSettingWith(tried[0], directory);
  if (set) {
    return "; " + kUserFile3Name + " is here, but NATALGEN_DRIVES (" + drives +
           ") puts it elsewhere: map the board's drives, for example " + example;
  }
  const std::string unset = std::string("NATALGEN_DRIVES is ") +
                            (drives == nullptr ? "not set" : "empty") + " (" +
                            dos::UnsetDrivesText() + ")";
  const std::string map =
      "for a board inside a DOS emulator, map its drives, for example " + example;
  if (here) return "; " + kUserFile3Name + " is here, but " + unset + ": " + map;
  return "; " + unset + ": run natalgen in the board's directory or, " + map;
}

// Neither tried nor USERFILE.DAT was found: the reason (with a hint where the drives may
// be what is wrong), told apart from a file that is not
// there when the current directory cannot be read (a name longer than the host allows) or
// MAKEWILD.DAT names a drive that is not mapped. unlisted: what the searches said of
// directories that could not be listed.
std::string WhyNoUserFile(ProgramState& s, const std::string& tried, const std::string& unlisted) {
  AskCurrentDirectory(s);
  if (s.ECode == dos::ECodeOf(dos::kPathNotFound)) {
    return "the current directory could not be read (its name may be longer than the system "
           "allows), so neither " +
           tried + " nor " + s.Install.UserFilePath + " could be looked for";
  }
  const std::string neither = "neither " + NameWithHostPath(tried) + " nor " +
                              NameWithHostPath(s.Install.UserFilePath) + " exists" + unlisted;
  const bool names_a_drive = tried.size() >= 2 && tried[1] == ':';
  if (!names_a_drive || !dos::HostPathOf(tried).empty()) return neither + DriveMapHint(s, tried);
  return NameWithHostPath(s.Install.MakewildPath) + " names " + tried + ", but " +
         dos::UnmappedDriveAdvice(tried[0], DriveDirectoryForUserFileHere(s, tried)) + "; and " +
         NameWithHostPath(s.Install.UserFilePath) + " does not exist" + unlisted;
}

// Counts the user file, which ends the run where its directory could not be listed for a
// reason other than its permissions; what the count said of one that could not be read
// is added to unlisted.
void CountUserFile(ProgramState& s, std::string& unlisted) {
  CountMatchingFiles(s, s.Install.UserFilePath);
  if (s.FoundCount != 0) return;
  RefuseUnlistedSearch(s, s.Install.UserFilePath, kStatusInputOutput);
  const std::string note = UnlistedNote();
  if (unlisted.find(note) == std::string::npos) unlisted += note;
}

}  // namespace

void FindMakewild(ProgramState& s) {
  if (LocateMakewild(s)) ReadMakewild(s);
}

void ChooseUserFile(ProgramState& s) {
  if (s.Install.UserFilePath.empty()) s.Install.UserFilePath = kUserFile3Name;
  std::string unlisted;
  CountUserFile(s, unlisted);
  if (s.FoundCount != 0) {
    s.Install.UserFileVersion = 3;
    return;
  }
  const std::string tried = s.Install.UserFilePath;
  s.Install.UserFilePath = kUserFile2Name;
  s.Install.UserFileVersion = 2;
  CountUserFile(s, unlisted);
  if (s.FoundCount != 0) return;
  s.End.ExitReason = "no user file: " + WhyNoUserFile(s, tried, unlisted);
  MissingUserFileScreen(s);
}

}  // namespace natalgen
