#pragma once
// The run-wide state that every stage reads and writes: one object, in named parts by the
// stage that writes them. Names are the system's own; each word starts at its initial value
// and lives from the start of a run to its exit.

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dos/board_rights.h"
#include "dos/list_destination.h"
#include "dos/log_access.h"
#include "dos/replacement_file.h"
#include "dos/text_file.h"
#include "dos/text_screen.h"
#include "state/progress_note.h"
#include "state/record_rules.h"

namespace natalgen {

// AliasMode: whether a record's alias is shown in place of the name (ALIAS= ONLY: always;
// BOTH: where the record has one).
enum class AliasUse : std::int16_t { kNone = 0, kOnly = 1, kBoth = 2 };

// What the search for MAKEWILD.DAT came to: none found, one that names the user file's
// directory, or one that names none the run can use (too short to hold a record, or a
// directory longer than 60 bytes).
enum class MakewildUse : std::uint8_t { kNotFound, kNamesDirectory, kTooShort, kDirectoryTooLong };
// The length of MAKEWILD.DAT's record, and of the longest user-file directory in it that is
// trusted.
inline constexpr std::int32_t kMakewildRecordLength = 256;
inline constexpr std::int64_t kLongestUserFileDirectory = 60;

struct ProgramState {
  // Logical values: every flag holds one of them. True is all bits set, not 1.
  static constexpr std::int16_t False = 0;
  static constexpr std::int16_t True = static_cast<std::int16_t>(~False);

  // Start-up: written by the entry (StartedAt) and the run flow before the frame; the banner
  // read by the frame, the sharing mode by every open, the log's name by the error screens.
  struct StartUp {
    std::int16_t DosVersion = 0;
    std::int16_t ShareMode = 0;  // dos::kSharingModes or dos::kNoSharingModes
    std::string ErrorLogName;
    std::string BannerLine1;
    std::string BannerLine2;
    std::string BannerLine3;
    long long StartedAt = 0;  // the host's steady clock at the run's start, in milliseconds
    dos::BoardRights Rights;  // who the run works as, when it took a board user's rights
  };

  // Configuration: written by the entry (the command line), the configuration stage
  // (command tail, NATALGEN.CFG) and the record loop (AliasMode off for a 2.x file); read
  // by the record stage and the warnings at the exit.
  struct Configuration {
    std::string CommandTail;         // as the host hands it over: arguments joined, capitals
    std::string CommandTailAsTyped;  // the same before capitals, for messages
    std::string ConfigFilePath;
    std::string OutputDirectory;
    std::string OutputFilePath;
    // The two above as the user spelled them (command line or PATH=), for messages: a name
    // that is not found is shown as typed, not in capitals.
    std::string OutputDirectoryAsTyped;
    std::string OutputFilePathAsTyped;
    bool OutputDirectoryFromConfig = false;  // PATH= in NATALGEN.CFG gave it, not the command line
    bool ConfigFileRead = false;             // ConfigFilePath was found and read
    std::array<std::string, 21> ExcludedProfiles;  // entries 1..20; entry 0 unused
    std::int16_t ExcludedCount = 0;
    // The profiles past the room in ExcludedProfiles: the first few by name, and how many
    // in all, for the one warning that says so (Warnings[LeftOutWarning]).
    std::vector<std::string> LeftOutProfiles;
    std::set<std::string> LeftOutNames;  // every one, so that each is counted once
    std::int64_t LeftOutCount = 0;
    std::size_t LeftOutWarning = 0;
    // The lines meant as settings but not taken as they stand: how many, and the one warning
    // (Warnings[NearMissWarning]) that counts those past the first few.
    std::int64_t NearMissCount = 0;
    std::size_t NearMissWarning = 0;
    AliasUse AliasMode = AliasUse::kNone;
  };

  // Installation discovery: written by the search for MAKEWILD.DAT and the choice of user
  // file; read by the record stage and the dry run's report.
  struct Discovery {
    std::string MakewildPath;
    std::string MakewildUserFilePath;  // the user file MAKEWILD.DAT named, when it named one
    MakewildUse MakewildFound = MakewildUse::kNotFound;
    // kTooShort: the bytes read from MAKEWILD.DAT; kDirectoryTooLong: the directory's length.
    std::int64_t MakewildUnusedLength = 0;
    std::string UserFilePath;
    std::int16_t UserFileVersion = 0;
  };

  // Record access: written by the reads of MAKEWILD.DAT (discovery) and of the user file,
  // and by the record loop (RecordNumber, the slot being handled); read by the record
  // stage's tests and field takings. Record numbers and lengths are wider than the original
  // 16 bits so that large user files are read to their end.
  struct RecordAccess {
    std::int32_t RecordLength = 0;
    std::string RecordBuffer;
    std::int64_t RecordNumber = 0;
    std::int64_t SlotsRead = 0;  // the slots the record loop has handled, those in holes too
    // Where the run of data that the last look for holes found ends: a slot that begins
    // before it needs no look.
    std::int64_t DataEnd = 0;
    std::int64_t ReadPosition = 0;
    std::int32_t TransferCount = 0;
    std::int16_t EndMarkFlag = 0;
    std::int16_t LeadWordFlag = 0;
  };

  // The current record: written by the record stage's field takings (record selection),
  // town rules (town normalisation) and birthday decoding; read by the progress display,
  // the list writer and the dry run.
  struct CurrentRecord {
    std::string UserName;
    std::int32_t NameLength = 0;
    std::string UserTown;
    std::int32_t TownLength = 0;
    std::string UserState;
    std::string UserAlias;
    std::string ProfileName;
    std::int32_t BirthdayValue = 0;
    std::int32_t DayNumber = 0;
    std::string BirthdayText;
    // The rule that left the record out (kListed when none did), with the values it tested.
    RecordRule LeftOutBy = RecordRule::kListed;
    std::int64_t RuleValue = 0;
    std::int64_t RuleOtherValue = 0;
    std::string BirthdayCentury = "19";  // of the decoded year, for TODAY.BIR ("20" from 2000)
    std::array<std::int16_t, 13> MonthLengths{};  // entries 1..12
  };

  // The list: written and read by the list writer; the exit abandons an unfinished one.
  struct ListOutput {
    std::string BirthdayLines;     // the lines of the batch, each ended by CR LF
    std::int16_t LineIndex = 0;    // the number the next line of the batch gets, 1..499
    std::int64_t LinesListed = 0;  // in the whole list
  };

  // The screen: written by the screen stage (frame, message line, screen notes, error
  // screens, exit), the run flow (the first colours), the advice screens, the progress
  // display (labels, notes) and the list writer (its closing message); read by the console
  // when it draws.
  struct ScreenState {
    std::int16_t VideoRows = 0;
    std::int16_t VideoFlags = 0;
    std::int16_t TextForeground = 0;
    std::int16_t TextBackground = 0;
    std::int16_t SeparatorRow = 0;
    std::int16_t ClearFromRow = 0;
    std::int16_t ClearToRow = 0;
    std::string MessageLine;
    std::int16_t WaitSeconds = 0;
    std::int16_t ToneFrequency = 0;
    std::string ErrorText;
    dos::TextScreen Screen;
    // Values of the progress display noted but not yet written into Screen: the screen
    // stage writes them before it draws the screen or writes over it (screen_notes.h).
    std::array<ProgressNote, kProgressFields> ProgressNotes{};
    std::int64_t ProgressRecordNumber = 0;  // the record number's field holds no text
    std::size_t LastProgressNote = 0;       // the field given last, written last
  };

  // The program's own text files: NATALGEN.CFG opened by the configuration stage, the log
  // by the error screens, the list by the list writer; the exit (text files) closes or
  // abandons whichever is open.
  struct TextFiles {
    dos::TextFile ConfigFile;
    dos::TextFile ErrorLogFile;
    dos::ReplacementFile BirthdayFile;
  };

  // The dry run (--check), set by the entry: the record stage reports every slot on
  // standard output instead of writing TODAY.BIR, and nothing is drawn, waited for or
  // logged. The destination, the counts and ReaderGone are written by the check report,
  // AliasModeSet by the record loop.
  struct DryRun {
    bool CheckOnly = false;
    bool ReportInUtf8 = false;  // the report's code page 437 as UTF-8, else ASCII stand-ins
    dos::ListDestination BirthdayDestination;  // where and how a real run would write it
    std::array<std::int64_t, kRecordRuleCount> RuleCounts{};  // records per RecordRule
    bool ReaderGone = false;    // standard output's reader stopped early: the rest goes unwritten
    bool ReportAsJson = false;  // --json: one JSON object a line instead of the text
    bool SummaryBegun = false;  // the report has come to its summary
    // --diff: the lines a real run would write, kept to be held against the list there now.
    bool ShowChange = false;
    std::vector<std::string> NewListLines;
    // --user: only the slots whose name or alias holds it, without regard to case, are
    // shown; the counts are of all. Empty for all.
    std::string UserFilter;
    std::int64_t ShownCount = 0;  // the slots shown
    // ALIAS= as NATALGEN.CFG set it: the record stage turns it off for a 2.x file, which
    // holds no aliases, and the summary says so.
    AliasUse AliasModeSet = AliasUse::kNone;
    dos::LogAccess ErrorLog;  // whether a run that fails could append to NATALGEN.ERR
    // Warnings told on standard error before the run began (NATALGEN_DRIVES), for the report.
    std::vector<std::string> EarlyWarnings;
  };

  // The run's end: written by whichever stage ends the run (configuration, discovery, the
  // advice screens, the list writer, the check report, the error screens, the exit), read
  // by the exit and the entry. The exit status, and the one line for standard error that
  // says why when the run did not succeed (empty on success).
  struct RunEnd {
    int ExitStatus = 0;
    std::string ExitReason;
    // TODAY.BIR is in place: whatever happens after, the run has done its work.
    bool ListInPlace = false;
    // Lines for standard error about settings that could not be followed in full (from the
    // configuration stage and the list writer); said after the screen is handed back,
    // whatever the ending.
    std::vector<std::string> Warnings;
    // The line for standard error that a finished list gets, said after the warnings: what
    // was listed, where and how fast, the same every night but for the figures.
    std::string ListSummary;
    // The final screen was drawn on the terminal that standard error writes to: it has just
    // said how the run ended, and ListSummary, said below it, would push its banner away.
    bool ScreenOnStandardError = false;
  };

  // Words handed to the DOS services, shared by the stages that call one: FileHandle and
  // AccessMode by discovery and the user file (the exit closes the handle), ECode by them,
  // the directory search and the error screens, FoundCount by the configuration stage,
  // discovery and the directory search, DriveNumber and DirectoryBuffer by the directory
  // search, Element by the error screens, RC by the exit. They stay outside the parts: no
  // stage owns them, so a part's name in front of each would say nothing.
  std::uint16_t FileHandle = 0;
  std::int16_t AccessMode = 0;
  std::int16_t ECode = 0;
  std::int16_t RC = 0;
  std::int16_t Element = 0;
  std::int32_t FoundCount = 0;
  std::int16_t DriveNumber = 0;
  std::string DirectoryBuffer;

  StartUp Start;
  Configuration Config;
  Discovery Install;
  RecordAccess Access;
  CurrentRecord Record;
  ListOutput List;
  ScreenState Display;
  TextFiles Files;
  DryRun Check;
  RunEnd End;
};

}  // namespace natalgen
