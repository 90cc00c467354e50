#include "records/user_file.h"

#include <algorithm>
#include <string>

#include "dos/file_services.h"
#include "records/record_bytes.h"
#include "screen/error_screens.h"

namespace natalgen {

namespace {

constexpr std::int16_t kInvalidData = 256 + 13;
constexpr std::int32_t kHeaderBytes = 16;
// A 2.x user file has no header: every record is this long.
constexpr std::int32_t kRecordLength2x = 258;
constexpr std::int32_t kRecordLengthEnd = 14;  // the record length is the word at 12 and 13

// Says what failed on the user file, then the ECode error screen.
[[noreturn]] void ReportUserFileError(ProgramState& s, const std::string& what) {
  ReportECodeFailure(s, what + " " + NameWithHostPath(s.Install.UserFilePath));
}

// The user file is not what its layout says it is: invalid data, on the ECode error screen.
[[noreturn]] void ReportInvalidUserFile(ProgramState& s, const std::string& why) {
  s.ECode = kInvalidData;
  ReportECodeFailure(s, "cannot read " + NameWithHostPath(s.Install.UserFilePath) + ": " + why);
}

void RewindUserFile(ProgramState& s) {
  std::int64_t size = 0;
  dos::FileRewind(s.FileHandle, size, s.ECode);
  if (s.ECode != 0) ReportUserFileError(s, "cannot rewind");
}

void ReadHeader(ProgramState& s) {
  s.Access.RecordLength = kHeaderBytes;
  s.Access.RecordBuffer.assign(kHeaderBytes, ' ');
  s.Access.ReadPosition = 0;
  RewindUserFile(s);
  std::int16_t read = 0;
  s.Access.TransferCount = kHeaderBytes;
  dos::FileRead(s.FileHandle, read, s.Access.ReadPosition, s.Access.RecordBuffer,
                s.Access.TransferCount, s.ECode);
  if (s.ECode > 0) ReportUserFileError(s, "cannot read the header of");
  // A file too short to hold the record length (an empty one, /dev/null) would read the
  // blanks it was filled with as 8224 and replace a good list with an empty one.
  if (s.Access.TransferCount < kRecordLengthEnd) {
    ReportInvalidUserFile(s, "its header is " + std::to_string(s.Access.TransferCount) +
                                 " bytes long, too short to give a record length");
  }
  s.Access.RecordLength = ReadHeaderWord(s, 13);
  // A damaged header: the fields would lie outside the record, and a length of 0 would
  // read the same slot for ever.
  if (s.Access.RecordLength < kSmallest3xRecordLength) {
    ReportInvalidUserFile(s, "its header gives a record length of " +
                                 std::to_string(s.Access.RecordLength) + ", below " +
                                 std::to_string(kSmallest3xRecordLength));
  }
}

}  // namespace

void OpenUserFile(ProgramState& s) {
  std::string name = s.Install.UserFilePath + '\0';
  std::int16_t open_existing = 2;
  std::int16_t attribute = 0;
  // Read only: nothing is ever written to the board's user database, so a read-only
  // file or mount, or a board holding the file open, must not stop the run.
  s.AccessMode = dos::ReadOnlyAccessMode(s.Start.ShareMode);
  s.FileHandle = 0;
  s.ECode = 0;
  dos::FileOpen(open_existing, name, s.AccessMode, attribute, s.FileHandle, s.ECode);
  if (s.ECode > 0) ReportUserFileError(s, "cannot open");

  if (s.Install.UserFileVersion < 3) {
    s.Access.RecordLength = kRecordLength2x;
  } else {
    ReadHeader(s);
  }
  s.Access.RecordBuffer.assign(static_cast<std::size_t>(s.Access.RecordLength), ' ');
}

void SeekRecord(ProgramState& s) {
  s.Access.ReadPosition = s.Access.RecordNumber * s.Access.RecordLength;
  if (s.Access.ReadPosition == 0) RewindUserFile(s);
}

void ReadUserRecord(ProgramState& s) {
  s.Access.EndMarkFlag = s.False;
  s.Access.LeadWordFlag = s.False;
  SeekRecord(s);
  std::int16_t read = 0;
  s.Access.TransferCount = s.Access.RecordLength;
  dos::FileRead(s.FileHandle, read, s.Access.ReadPosition, s.Access.RecordBuffer,
                s.Access.TransferCount, s.ECode);
  if (s.ECode > 0) {
    ReportUserFileError(s, "cannot read record " + std::to_string(s.Access.RecordNumber) + " of");
  }
  if (s.Access.TransferCount < s.Access.RecordLength) {
    // Without one whole user record (an empty file, a 2.x file of its first slot alone, a
    // 3.x record length longer than the file) the file cannot be a board's users, and an
    // empty list would replace a good one.
    if (s.Access.RecordNumber == 1) {
      ReportInvalidUserFile(s, "it holds no complete user record (records of " +
                                   std::to_string(s.Access.RecordLength) + " bytes)");
    }
    s.Access.TransferCount = 0;
    s.Access.EndMarkFlag = s.True;
    return;
  }
  const std::int32_t lead_word = Int32At(s.Access.RecordBuffer, 0);
  if (lead_word == 1) {
    s.Access.EndMarkFlag = s.True;
  } else if (lead_word != 0) {
    s.Access.LeadWordFlag = s.True;
  }
}

std::int64_t SlotsInHole(ProgramState& s, std::int64_t most) {
  std::int64_t position = s.Access.RecordNumber * s.Access.RecordLength;
  // A slot inside the run of data found last needs no look.
  if (position < s.Access.DataEnd) return 0;
  std::int64_t data_start = 0;
  dos::FileNextData(s.FileHandle, position, data_start, s.Access.DataEnd, s.ECode);
  if (s.ECode > 0) {
    ReportUserFileError(
        s, "cannot look for the data of record " + std::to_string(s.Access.RecordNumber) + " of");
  }
  // The slots that end at or before the data.
  const std::int64_t slots = (data_start - position) / s.Access.RecordLength;
  return std::clamp<std::int64_t>(slots, 0, most);
}

void TakeSlotInHole(ProgramState& s) {
  s.Access.RecordBuffer.assign(static_cast<std::size_t>(s.Access.RecordLength), '\0');
  s.Access.TransferCount = s.Access.RecordLength;
  s.Access.EndMarkFlag = s.False;
  s.Access.LeadWordFlag = s.False;
}

std::int32_t ReadHeaderWord(const ProgramState& s, int position) {
  return Word16At(s.Access.RecordBuffer, static_cast<std::size_t>(position - 1));
}

}  // namespace natalgen
