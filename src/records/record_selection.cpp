/*
 * Decides whether the record in RecordBuffer yields a line, and copies its name, town, alias and
 * birthday into s.Record. The steps share that state and depend on their order: RecordIsListed
 * resets LeftOutBy, the Take functions fill their fields, and HasNameToList comes last because
 * TakeUserAlias may have replaced the name. A failing test goes through LeaveOut and the caller
 * stops there, so later fields can still hold an earlier record's values. The Stored functions
 * change nothing and apply no rule, so they also serve records left out early.
 */
#include "records/record_selection.h"

#include <algorithm>

#include "dos/cp437.h"
#include "dos/text_routines.h"
#include "records/record_bytes.h"

namespace natalgen {

namespace {

// Both versions.
constexpr std::size_t kName = 4;

// 3.x record offsets.
constexpr std::size_t kAlternativeTown = 30;
// A text field's offset is that of its length byte, and the text starts one byte on: the profile's
// length is at 124, its text from 125.
constexpr std::size_t kProfile = 124;
constexpr std::size_t kTown3x = 228;
constexpr std::size_t kState = 259;
constexpr std::size_t kAlias = 310;
constexpr std::size_t kBirthday3x = 810;
constexpr std::size_t kStatusBits = 812;
// A mask, not a bit number: status 12 has it set (12 & 8 is 8), status 7 does not.
constexpr std::uint8_t kHiddenBit = 8;

// 2.x record offsets.
constexpr std::size_t kTown2x = 42;
constexpr std::size_t kBirthday2x = 224;
constexpr std::size_t kInactiveByte = 256;

// Each marker matches how its field is read: two FF bytes read unsigned give 65535, four read
// signed give -1. Swapping the markers would let records without a birthday through.
constexpr std::int32_t kNoBirthday3x = 0xFFFF;
constexpr std::int32_t kNoBirthday2x = -1;

bool Version3(const ProgramState& s) { return s.Install.UserFileVersion >= 3; }

// Notes the rule that leaves the record out, and the values it tested; false, for the
// caller to skip the record.
bool LeaveOut(ProgramState& s, RecordRule rule, std::int64_t value = 0, std::int64_t other = 0) {
  s.Record.LeftOutBy = rule;
  // Written even when the caller passes no values, so that the defaults of 0 replace those of an
  // earlier record.
  s.Record.RuleValue = value;
  s.Record.RuleOtherValue = other;
  return false;
}

// The text field whose length byte is at offset, as many bytes as that says, at most
// longest.
std::string_view StoredField(const ProgramState& s, std::size_t offset, std::int32_t longest) {
  const std::size_t length = std::min<std::size_t>(ByteAt(s.Access.RecordBuffer, offset),
                                                   static_cast<std::size_t>(longest));
  // The view points into RecordBuffer and holds only until the buffer changes. An alias length
  // byte of 200 gives 25 characters.
  return std::string_view(s.Access.RecordBuffer).substr(offset + 1, length);
}

// Leaves the profile in ProfileName as well. The list is counted from 1, so entry 0 is never
// compared, and the count is held to the last index: with 5 entries and ExcludedCount 7, entries 1
// to 4 are looked at.
bool ProfileIsExcluded(ProgramState& s) {
  TakeText(s.Access.RecordBuffer, kProfile + 1, ByteAt(s.Access.RecordBuffer, kProfile),
           s.Record.ProfileName);
  const std::size_t count = std::min(static_cast<std::size_t>(s.Config.ExcludedCount),
                                     s.Config.ExcludedProfiles.size() - 1);
  for (std::size_t i = 1; i <= count; ++i) {
    if (s.Record.ProfileName == s.Config.ExcludedProfiles[i]) return true;
  }
  return false;
}

}  // namespace

bool RecordIsListed(ProgramState& s) {
  s.Record.LeftOutBy = RecordRule::kListed;
  // Both flags must already describe the record in the buffer. This test comes first, so no other
  // field of an unused slot is judged.
  if (s.Access.LeadWordFlag == s.True || s.Access.EndMarkFlag == s.True) {
    return LeaveOut(s, RecordRule::kUnusedSlot, Int32At(s.Access.RecordBuffer, 0));
  }
  if (!Version3(s)) {
    const std::uint8_t status = ByteAt(s.Access.RecordBuffer, kInactiveByte);
    // LeaveOut runs only when the test before it fails, and its false becomes the result; the
    // other tests of this form work alike.
    return status == 0 || LeaveOut(s, RecordRule::kInactive, status);
  }

  const std::uint8_t status = ByteAt(s.Access.RecordBuffer, kStatusBits);
  // Without exclusions the profile is not looked at. With them, a length of 0 or 11 leaves the
  // record out whatever the list holds, and these rules go before the status bit: a hidden user
  // with such a profile counts as kProfileUnfit.
  if (s.Config.ExcludedCount > 0) {
    const std::uint8_t profile_length = ByteAt(s.Access.RecordBuffer, kProfile);
    if (profile_length < 1 || profile_length > kLongestProfile) {
      return LeaveOut(s, RecordRule::kProfileUnfit, profile_length);
    }
    if (ProfileIsExcluded(s)) return LeaveOut(s, RecordRule::kExcludedProfile);
  }
  return (status & kHiddenBit) == 0 || LeaveOut(s, RecordRule::kInactive, status);
}

bool TakeUserName(ProgramState& s) {
  s.Record.NameLength = ByteAt(s.Access.RecordBuffer, kName);
  const std::int32_t longest = Version3(s) ? kLongestName3x : kLongestName2x;
  if (s.Record.NameLength < 1) return LeaveOut(s, RecordRule::kNoName);
  if (s.Record.NameLength > longest)
    return LeaveOut(s, RecordRule::kNameTooLong, s.Record.NameLength, longest);
  TakeText(s.Access.RecordBuffer, kName + 1, static_cast<std::size_t>(s.Record.NameLength),
           s.Record.UserName);
  // Only the copy is cased; the buffer keeps the stored spelling, which StoredUserName returns.
  dos::NameCase(s.Record.UserName);
  return true;
}

std::string_view StoredUserName(const ProgramState& s) {
  return StoredField(s, kName, Version3(s) ? kLongestName3x : kLongestName2x);
}

std::string_view StoredAlias(const ProgramState& s) {
  return StoredField(s, kAlias, kLongestAlias);
}

std::string_view StoredProfile(const ProgramState& s) {
  return StoredField(s, kProfile, kLongestProfile);
}

bool TakeUserTown(ProgramState& s) {
  // Cleared first, or a record without a state would get the previous one's. For 2.x the state
  // stays empty, which lets NormaliseTown split it off the town's end.
  s.Record.UserState.clear();
  s.Record.UserTown.clear();
  if (!Version3(s)) {
    s.Record.TownLength = ByteAt(s.Access.RecordBuffer, kTown2x);
    if (s.Record.TownLength < 3 || s.Record.TownLength > 37) {
      return LeaveOut(s, RecordRule::kNoUsableTown, s.Record.TownLength);
    }
    TakeText(s.Access.RecordBuffer, kTown2x + 1, static_cast<std::size_t>(s.Record.TownLength),
             s.Record.UserTown);
    return true;
  }

  std::size_t town = kTown3x;
  s.Record.TownLength = ByteAt(s.Access.RecordBuffer, kTown3x);
  // A town of 0 or 1 bytes sends the search to the alternative field. If that has length 2, the
  // record is left out with both lengths as values, such as 1 and 2.
  if (s.Record.TownLength < 2) {
    town = kAlternativeTown;
    s.Record.TownLength = ByteAt(s.Access.RecordBuffer, kAlternativeTown);
    if (s.Record.TownLength < 3 || s.Record.TownLength > 30) {
      return LeaveOut(s, RecordRule::kNoUsableTown, ByteAt(s.Access.RecordBuffer, kTown3x),
                      s.Record.TownLength);
    }
  }
  TakeText(s.Access.RecordBuffer, town + 1, static_cast<std::size_t>(s.Record.TownLength),
           s.Record.UserTown);
  // The leading blank is what makes NormaliseTown write the state behind a comma: "ny" becomes "
  // NY" here and ", NY" there. The array has no closing zero, so its size must go to assign.
  if (ByteAt(s.Access.RecordBuffer, kState) == 2) {
    const char state[] = {' ', dos::Cp437Upper(s.Access.RecordBuffer[kState + 1]),
                          dos::Cp437Upper(s.Access.RecordBuffer[kState + 2])};
    s.Record.UserState.assign(state, sizeof state);
  }
  return true;
}

void TakeUserAlias(ProgramState& s) {
  std::uint8_t length = ByteAt(s.Access.RecordBuffer, kAlias);
  // A length of 26 makes the alias empty here, where StoredAlias would cut it to 25 characters.
  if (length > kLongestAlias) length = 0;
  TakeText(s.Access.RecordBuffer, kAlias + 1, length, s.Record.UserAlias);
  // With kOnly an empty alias empties the name too, and HasNameToList then leaves the record out;
  // with kBoth the name from TakeUserName stays.
  if (s.Config.AliasMode == AliasUse::kOnly ||
      (s.Config.AliasMode == AliasUse::kBoth && length > 0))
    s.Record.UserName = s.Record.UserAlias;
}

bool TakeBirthdayValue(ProgramState& s) {
  if (Version3(s)) {
    // An unsigned day count (0 is 1 January 1900): read as signed, every birthday from
    // 19 September 1989 on would come out negative.
    s.Record.BirthdayValue = Word16At(s.Access.RecordBuffer, kBirthday3x);
    return s.Record.BirthdayValue != kNoBirthday3x ||
           LeaveOut(s, RecordRule::kNoBirthday, s.Record.BirthdayValue);
  }
  s.Record.BirthdayValue = Int32At(s.Access.RecordBuffer, kBirthday2x);
  return s.Record.BirthdayValue != kNoBirthday2x ||
         LeaveOut(s, RecordRule::kNoBirthday, s.Record.BirthdayValue);
}

// The alias's length byte goes along as the value: 0 means there was none, 26 or more that it was
// too long.
bool HasNameToList(ProgramState& s) {
  // Only ALIAS=ONLY can leave the name empty: by an alias that is empty or too long.
  return !s.Record.UserName.empty() ||
         LeaveOut(s, RecordRule::kNoAlias, ByteAt(s.Access.RecordBuffer, kAlias));
}

}  // namespace natalgen
