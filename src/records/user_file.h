#pragma once
// The user file cut into records: slot k is the RecordLength bytes from k x RecordLength;
// slot 0 (the 3.x header) is never a user record. Every failure of the DOS services ends
// the run on the ECode error screen.

#include <cstdint>

#include "state/program_state.h"

namespace natalgen {

// A 3.x RecordLength below this leaves the fields of a record outside it.
inline constexpr std::int32_t kSmallest3xRecordLength = 813;
// The last slot a run reads, a bound of our own: a user file of more (a huge sparse file
// a board user made) would keep the run going for years.
inline constexpr std::int64_t kLastSlot = 2147483647;

// Opens UserFilePath for reading only and settles RecordLength (258 for 2.x, the header
// word for 3.x) and the RecordBuffer of that size. A 3.x header too short to hold the
// length, or a length below 813, ends the run with ECode 269 (invalid data).
void OpenUserFile(ProgramState& s);

// ReadPosition := RecordNumber x RecordLength; a position of 0 rewinds the file.
void SeekRecord(ProgramState& s);

// Reads slot RecordNumber into RecordBuffer. A short read leaves TransferCount 0 and
// EndMarkFlag set, except in slot 1: a file without one complete user record ends the run
// with ECode 269. A LeadWord of 1 sets EndMarkFlag, any other non-zero one LeadWordFlag.
void ReadUserRecord(ProgramState& s);

// How many slots from RecordNumber on lie wholly inside a hole of the file, up to and not
// past `most` (0 when RecordNumber's slot holds data). Each reads as RecordLength zeros.
std::int64_t SlotsInHole(ProgramState& s, std::int64_t most);

// Puts into RecordBuffer what a slot inside a hole reads, RecordLength zeros, with the flags
// ReadUserRecord gives it.
void TakeSlotInHole(ProgramState& s);

// The unsigned little-endian word at the 1-based byte position of RecordBuffer.
std::int32_t ReadHeaderWord(const ProgramState& s, int position);

}  // namespace natalgen
