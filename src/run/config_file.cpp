#include "run/config_file.h"

#include <algorithm>
#include <string_view>

#include "dos/ascii_text.h"
#include "dos/text_file.h"
#include "dos/text_routines.h"
#include "run/config_keys.h"
#include "run/config_near_miss.h"
#include "run/directory_search.h"
#include "screen/error_screens.h"
#include "state/exit_status.h"

namespace natalgen {

namespace {

const std::string kConfigFileName = "NATALGEN.CFG";
constexpr std::int16_t kRoomForProfiles = 20;
constexpr std::ptrdiff_t kLeftOutNamed = 5;
constexpr std::int64_t kNearMissesNamed = 10;
constexpr std::size_t kLongestQuote = 60;
// A real NATALGEN.CFG is well under 1 KiB; anything far larger is not one.
constexpr std::int64_t kLargestConfigFile = 64 * 1024;

// A setting has its key in the very first column and something behind it.
bool IsSetting(const std::string& line, std::string_view key) {
  return line.size() > key.size() && line.compare(0, key.size(), key) == 0;
}

// Whether a line is UTF-16 text, as Notepad saves "Unicode": behind its byte-order mark,
// or with a NUL between two letters.
bool LooksLikeUtf16(std::string_view line) {
  if (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF")) return true;
  for (std::size_t i = 1; i + 1 < line.size(); ++i) {
    if (line[i] == '\0' && dos::IsAsciiLetter(line[i - 1]) && dos::IsAsciiLetter(line[i + 1]))
      return true;
  }
  return false;
}

// Whether a line as read from the file is a PATH= setting, taken whatever follows the key.
bool SetsDirectory(std::string line) {
  dos::ToUpperAscii(line);
  return IsSetting(line, kKeyPath);
}

// "P21, P22, P23, P24, P25 and 3 more": the profiles left out, the first few by name.
std::string LeftOutText(const ProgramState::Configuration& config) {
  std::string text;
  for (const std::string& name : config.LeftOutProfiles) text += (text.empty() ? "" : ", ") + name;
  const std::int64_t unnamed = config.LeftOutCount - std::ssize(config.LeftOutProfiles);
  if (unnamed > 0) text += " and " + std::to_string(unnamed) + " more";
  return text;
}

// Names past the room there is are left out, and said so in one warning for the file,
// which names only the first few: a file of thousands of EXCLUDE= lines gives one short line.
// A name given again is counted once.
void LeaveOutProfile(ProgramState& s, const std::string& name) {
  if (!s.Config.LeftOutNames.insert(name).second) return;
  if (s.Config.LeftOutCount == 0) {
    s.Config.LeftOutWarning = s.End.Warnings.size();
    s.End.Warnings.emplace_back();
  }
  ++s.Config.LeftOutCount;
  if (std::ssize(s.Config.LeftOutProfiles) < kLeftOutNamed)
    s.Config.LeftOutProfiles.push_back(name);
  s.End.Warnings[s.Config.LeftOutWarning] = NameWithHostPath(s.Config.ConfigFilePath) + ": only " +
                                            std::to_string(kRoomForProfiles) +
                                            " security profiles can be excluded; the users of " +
                                            LeftOutText(s.Config) + " stay in the list";
}

// A profile excluded already stays excluded, however often it is named again, and takes
// no more room.
void AddExcludedProfile(ProgramState& s, const std::string& name) {
  const auto excluded = s.Config.ExcludedProfiles.begin() + 1;
  if (std::find(excluded, excluded + s.Config.ExcludedCount, name) !=
      excluded + s.Config.ExcludedCount) {
    return;
  }
  if (s.Config.ExcludedCount < kRoomForProfiles) {
    ++s.Config.ExcludedCount;
    s.Config.ExcludedProfiles[static_cast<std::size_t>(s.Config.ExcludedCount)] = name;
  } else {
    LeaveOutProfile(s, name);
  }
}

// Names are separated by commas, blanks or both; no empty name is stored.
void ExcludeProfiles(ProgramState& s, std::string list) {
  std::string comma = ",";
  std::string blank = " ";
  dos::CharReplace(list, comma, blank);
  list = dos::WithoutLeadingBlanks(list);
  while (!list.empty()) {
    const std::size_t blank_at = list.find(' ');
    AddExcludedProfile(s, list.substr(0, blank_at));
    list.erase(0, blank_at);
    list = dos::WithoutLeadingBlanks(list);
  }
}

void ChooseAliasMode(ProgramState::Configuration& config, const std::string& line) {
  if (line.find("ONLY") != std::string::npos) config.AliasMode = AliasUse::kOnly;
  if (line.find("BOTH") != std::string::npos) config.AliasMode = AliasUse::kBoth;
}

// The line as a warning quotes it: a long one cut short, not inside a UTF-8 character.
std::string Quoted(std::string_view line) {
  if (line.size() <= kLongestQuote) return "\"" + std::string(line) + "\"";
  std::size_t end = kLongestQuote;
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
  return "\"" + std::string(line.substr(0, end)) + "...\"";
}

// A line meant as a setting but not taken as one is told with its number, the first few
// by themselves and the rest counted in one more line, as with the profiles left out.
void WarnOfNearMiss(ProgramState& s, const ConfigNearMiss& miss, std::int64_t number) {
  if (miss.advice.empty()) return;
  const std::string file = NameWithHostPath(s.Config.ConfigFilePath);
  ++s.Config.NearMissCount;
  if (s.Config.NearMissCount <= kNearMissesNamed) {
    s.End.Warnings.push_back(file + " line " + std::to_string(number) + ": " + Quoted(miss.shown) +
                             " " + miss.advice);
    return;
  }
  if (s.Config.NearMissCount == kNearMissesNamed + 1) {
    s.Config.NearMissWarning = s.End.Warnings.size();
    s.End.Warnings.emplace_back();
  }
  const std::int64_t more = s.Config.NearMissCount - kNearMissesNamed;
  s.End.Warnings[s.Config.NearMissWarning] = file + ": " + std::to_string(more) + " more line" +
                                             (more == 1 ? "" : "s") +
                                             " like these, not taken as settings either";
}

}  // namespace

bool FindConfigFile(ProgramState& s) {
  CountMatchingFiles(s, kConfigFileName);
  if (s.FoundCount >= 1) {
    s.Config.ConfigFilePath = kConfigFileName;
  } else {
    RefuseUnlistedSearch(s, kConfigFileName, kStatusConfiguration);
    AskCurrentDirectory(s);  // only the drive it reports is used
    SearchAlongPath(s, kConfigFileName);
    if (DirectoryBufferIsBlank(s)) return false;
    s.Config.ConfigFilePath = CompletedDirectory(s) + kConfigFileName;
  }
  CountMatchingFiles(s, s.Config.ConfigFilePath);
  if (s.FoundCount == 0) RefuseUnlistedSearch(s, kConfigFileName, kStatusConfiguration);
  return s.FoundCount >= 1;
}

std::string ConfigFileUnlistedNote(ProgramState& s) {
  CountMatchingFiles(s, kConfigFileName);
  return s.FoundCount == 0 ? UnlistedNote() : std::string();
}

void ReadConfigFile(ProgramState& s) {
  try {
    dos::OpenSmallTextFile(s.Files.ConfigFile, s.Config.ConfigFilePath,
                           NameWithHostPath(s.Config.ConfigFilePath), kLargestConfigFile,
                           "a configuration file");
    s.Config.ExcludedCount = 0;
    std::string line;
    std::int64_t directory_line = 0;  // the line whose PATH= gives the directory so far
    bool utf16_told = false;
    for (std::int64_t number = 1; s.Files.ConfigFile.ReadLine(line); ++number) {
      if (!utf16_told && LooksLikeUtf16(line)) {
        utf16_told = true;
        s.End.Warnings.push_back(NameWithHostPath(s.Config.ConfigFilePath) +
                                 " is saved as UTF-16 (\"Unicode\"), whose lines are no "
                                 "settings: save it as ANSI or UTF-8");
      }
      const bool had_directory = !s.Config.OutputDirectory.empty();
      ApplyConfigLine(s, line);
      WarnOfNearMiss(s, FindConfigNearMiss(line), number);
      if (!SetsDirectory(line)) continue;
      // A PATH= of blanks is taken, and so drops the directory of an earlier one unseen.
      if (s.Config.OutputDirectory.empty() && had_directory && directory_line > 0) {
        WarnOfNearMiss(
            s,
            {line, "gives no directory, so the one of line " + std::to_string(directory_line) +
                       " is not used: PATH= needs a drive and directory behind it"},
            number);
      }
      directory_line = s.Config.OutputDirectory.empty() ? 0 : number;
    }
    s.Files.ConfigFile.Close();
  } catch (const dos::TextFileError& failure) {
    if (failure.kind() == dos::FileFailure::kNoPermission) FileErrorTrap(s, failure);
    // However else it fails, the run cannot go on without the settings the board gave it.
    ErrorTrap(s, kStatusConfiguration, failure.what());
  }
}

void ApplyConfigLine(ProgramState& s, std::string line) {
  const std::string as_written = line;
  dos::ToUpperAscii(line);
  if (IsSetting(line, kKeyPath)) {
    s.Config.OutputDirectory =
        dos::WithoutLeadingBlanks(std::string_view(line).substr(kKeyPath.size()));
    s.Config.OutputDirectoryAsTyped =
        dos::WithoutLeadingBlanks(std::string_view(as_written).substr(kKeyPath.size()));
    s.Config.OutputDirectoryFromConfig = true;
  } else if (IsSetting(line, kKeyExclude)) {
    ExcludeProfiles(s, line.substr(kKeyExclude.size()));
  } else if (IsSetting(line, kKeyAlias)) {
    ChooseAliasMode(s.Config, line);
  }
}

}  // namespace natalgen
