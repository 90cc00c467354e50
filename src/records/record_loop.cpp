#include "records/record_loop.h"

#include "records/birthday_decoding.h"
#include "records/birthday_list.h"
#include "records/check_report.h"
#include "records/progress_display.h"
#include "records/record_selection.h"
#include "records/town_normalisation.h"
#include "records/user_file.h"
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

  for (s.Access.RecordNumber = 1; SlotRead(s); ++s.Access.RecordNumber) {
    const bool listed = HandleRecord(s);
    if (s.Check.CheckOnly) {
      ReportRecord(s);
    } else if (listed) {
      AddBirthdayLine(s);
    }
  }
  if (s.Check.CheckOnly) {
    FinishCheckReport(s);
  } else {
    FinishBirthdayList(s);
  }
}

}  // namespace natalgen
