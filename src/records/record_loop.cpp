#include "records/record_loop.h"

#include "records/birthday_decoding.h"
#include "records/birthday_list.h"
#include "records/check_report.h"
#include "records/progress_display.h"
#include "records/record_selection.h"
#include "records/town_normalisation.h"
#include "records/user_file.h"
#include "screen/error_screens.h"
#include "screen/message_line.h"

namespace natalgen {

namespace {

// The steps of one whole record; a record that fails a test is left at that step, and
// LeftOutBy says which. True when the record yields a line.
bool HandleRecord(ProgramState& s) {
  if (!RecordIsListed(s) || !TakeUserName(s)) return false;
  NoteUserName(s);
  if (!TakeUserTown(s)) return false;
  NormaliseTown(s.Record);
  NoteUserTown(s);
  if (s.Config.AliasMode != AliasUse::kNone) {
    TakeUserAlias(s);
    NoteUserAlias(s);
  }
  if (!TakeBirthdayValue(s)) return false;
  DecodeBirthday(s);
  NoteBirthday(s);
  return HasNameToList(s);
}

// Shows the number of the record about to be read and reads its slot; false at the end of
// the file, where no whole slot is left.
bool SlotRead(ProgramState& s) {
  NoteRecordNumber(s);
  RefreshScreen(s);
  ReadUserRecord(s);
  return s.Access.TransferCount >= s.Access.RecordLength;
}

// Handles at once the slots from RecordNumber on that lie wholly inside a hole of the file
// (a sparse file can hold billions), and leaves RecordNumber at the last of them: each
// reads as zeros, so the rules leave each out alike, as no name. False where RecordNumber's
// slot holds data.
bool HandledSlotsInHole(ProgramState& s) {
  const std::int64_t count = SlotsInHole(s, kLastSlot + 1 - s.Access.RecordNumber);
  if (count == 0) return false;
  TakeSlotInHole(s);
  HandleRecord(s);
  if (s.Check.CheckOnly) ReportSlotsInHole(s, count);
  s.Access.SlotsRead += count;
  s.Access.RecordNumber += count - 1;
  NoteRecordNumber(s);
  RefreshScreen(s);
  return true;
}

// The loop stopped at its bound: standard error is told when the file holds more.
void WarnOfSlotsPastTheLast(ProgramState& s) {
  ReadUserRecord(s);
  if (s.Access.TransferCount < s.Access.RecordLength) return;
  s.End.Warnings.push_back(NameWithHostPath(s.Install.UserFilePath) + " holds slots past slot " +
                           std::to_string(kLastSlot) + ", the last a run reads; they are left out");
}

}  // namespace

[[noreturn]] void RunRecordLoop(ProgramState& s) {
  // Aliases exist only in 3.x records.
  s.Check.AliasModeSet = s.Config.AliasMode;
  if (s.Install.UserFileVersion < 3) s.Config.AliasMode = AliasUse::kNone;
  LoadMonthLengths(s.Record);
  OpenUserFile(s);
  if (s.Check.CheckOnly) {
    BeginCheckReport(s);
  } else {
    OpenBirthdayList(s);
  }
  ShowProgressLabels(s);

  s.Access.SlotsRead = 0;
  s.Access.DataEnd = 0;
  for (s.Access.RecordNumber = 1; s.Access.RecordNumber <= kLastSlot; ++s.Access.RecordNumber) {
    if (HandledSlotsInHole(s)) continue;
    if (!SlotRead(s)) break;
    ++s.Access.SlotsRead;
    const bool listed = HandleRecord(s);
    if (s.Check.CheckOnly) {
      ReportRecord(s);
    } else if (listed) {
      AddBirthdayLine(s);
    }
  }
  if (s.Access.RecordNumber > kLastSlot) WarnOfSlotsPastTheLast(s);
  if (s.Check.CheckOnly) {
    FinishCheckReport(s);
  } else {
    FinishBirthdayList(s);
  }
}

}  // namespace natalgen
