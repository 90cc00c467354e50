#include "records/record_selection.h"

#include <algorithm>

#include "dos/ascii_text.h"
#include "dos/text_routines.h"
#include "records/record_bytes.h"

namespace natalgen {

namespace {

// Both versions.
constexpr std::size_t kName = 4;

// 3.x record offsets.
constexpr std::size_t kAlternativeTown = 30;
constexpr std::size_t kProfile = 124;
constexpr std::size_t kTown3x = 228;
constexpr std::size_t kState = 259;
constexpr std::size_t kAlias = 310;
constexpr std::size_t kBirthday3x = 810;
constexpr std::size_t kStatusBits = 812;
constexpr std::uint8_t kHiddenBit = 8;

// 2.x record offsets.
constexpr std::size_t kTown2x = 42;
constexpr std::size_t kBirthday2x = 224;
constexpr std::size_t kInactiveByte = 256;

constexpr std::int32_t kNoBirthday3x = 0xFFFF;
constexpr std::int32_t kNoBirthday2x = -1;

bool Version3(const ProgramState& s) { return s.UserFileVersion >= 3; }

// Notes the rule that leaves the record out, and the values it tested; false, for the
// caller to skip the record.
bool LeaveOut(ProgramState& s, RecordRule rule, std::int64_t value = 0, std::int64_t other = 0) {
  s.LeftOutBy = rule;
  s.RuleValue = value;
  s.RuleOtherValue = other;
  return false;
}

bool ProfileIsExcluded(ProgramState& s) {
  TakeText(s.RecordBuffer, kProfile + 1, ByteAt(s.RecordBuffer, kProfile), s.ProfileName);
  const std::size_t count =
      std::min(static_cast<std::size_t>(s.ExcludedCount), s.ExcludedProfiles.size() - 1);
  for (std::size_t i = 1; i <= count; ++i) {
    if (s.ProfileName == s.ExcludedProfiles[i]) return true;
  }
  return false;
}

}  // namespace

bool RecordIsListed(ProgramState& s) {
  s.LeftOutBy = RecordRule::kListed;
  if (s.LeadWordFlag == s.True || s.EndMarkFlag == s.True) {
    return LeaveOut(s, RecordRule::kUnusedSlot, Int32At(s.RecordBuffer, 0));
  }
  if (!Version3(s)) {
    const std::uint8_t status = ByteAt(s.RecordBuffer, kInactiveByte);
    return status == 0 || LeaveOut(s, RecordRule::kInactive, status);
  }

  const std::uint8_t status = ByteAt(s.RecordBuffer, kStatusBits);
  if (s.ExcludedCount > 0) {
    const std::uint8_t profile_length = ByteAt(s.RecordBuffer, kProfile);
    if (profile_length < 1 || profile_length > 10) {
      return LeaveOut(s, RecordRule::kProfileUnfit, profile_length);
    }
    if (ProfileIsExcluded(s)) return LeaveOut(s, RecordRule::kExcludedProfile);
  }
  return (status & kHiddenBit) == 0 || LeaveOut(s, RecordRule::kInactive, status);
}

bool TakeUserName(ProgramState& s) {
  s.NameLength = ByteAt(s.RecordBuffer, kName);
  const std::int32_t longest = Version3(s) ? kLongestName3x : kLongestName2x;
  if (s.NameLength < 1) return LeaveOut(s, RecordRule::kNoName);
  if (s.NameLength > longest) return LeaveOut(s, RecordRule::kNameTooLong, s.NameLength, longest);
  TakeText(s.RecordBuffer, kName + 1, static_cast<std::size_t>(s.NameLength), s.UserName);
  dos::NameCase(s.UserName);
  return true;
}

std::string_view StoredUserName(const ProgramState& s) {
  const auto field = static_cast<std::size_t>(Version3(s) ? kLongestName3x : kLongestName2x);
  const std::size_t length = std::min<std::size_t>(ByteAt(s.RecordBuffer, kName), field);
  return std::string_view(s.RecordBuffer).substr(kName + 1, length);
}

bool TakeUserTown(ProgramState& s) {
  s.UserState.clear();
  s.UserTown.clear();
  if (!Version3(s)) {
    s.TownLength = ByteAt(s.RecordBuffer, kTown2x);
    if (s.TownLength < 3 || s.TownLength > 37) {
      return LeaveOut(s, RecordRule::kNoUsableTown, s.TownLength);
    }
    TakeText(s.RecordBuffer, kTown2x + 1, static_cast<std::size_t>(s.TownLength), s.UserTown);
    return true;
  }

  std::size_t town = kTown3x;
  s.TownLength = ByteAt(s.RecordBuffer, kTown3x);
  if (s.TownLength < 2) {
    town = kAlternativeTown;
    s.TownLength = ByteAt(s.RecordBuffer, kAlternativeTown);
    if (s.TownLength < 3 || s.TownLength > 30) {
      return LeaveOut(s, RecordRule::kNoUsableTown, ByteAt(s.RecordBuffer, kTown3x), s.TownLength);
    }
  }
  TakeText(s.RecordBuffer, town + 1, static_cast<std::size_t>(s.TownLength), s.UserTown);
  if (ByteAt(s.RecordBuffer, kState) == 2) {
    s.UserState.assign(1, ' ');
    s.UserState.append(s.RecordBuffer, kState + 1, 2);
    dos::ToUpperAscii(s.UserState);
  }
  return true;
}

void TakeUserAlias(ProgramState& s) {
  std::uint8_t length = ByteAt(s.RecordBuffer, kAlias);
  if (length > kLongestAlias) length = 0;
  TakeText(s.RecordBuffer, kAlias + 1, length, s.UserAlias);
  if (s.AliasMode == AliasUse::kOnly || (s.AliasMode == AliasUse::kBoth && length > 0))
    s.UserName = s.UserAlias;
}

bool TakeBirthdayValue(ProgramState& s) {
  if (Version3(s)) {
    // An unsigned day count (0 is 1 January 1900): read as signed, every birthday from
    // 19 September 1989 on would come out negative.
    s.BirthdayValue = Word16At(s.RecordBuffer, kBirthday3x);
    return s.BirthdayValue != kNoBirthday3x ||
           LeaveOut(s, RecordRule::kNoBirthday, s.BirthdayValue);
  }
  s.BirthdayValue = Int32At(s.RecordBuffer, kBirthday2x);
  return s.BirthdayValue != kNoBirthday2x || LeaveOut(s, RecordRule::kNoBirthday, s.BirthdayValue);
}

bool HasNameToList(ProgramState& s) {
  // Only ALIAS=ONLY can leave the name empty: by an alias that is empty or too long.
  return !s.UserName.empty() || LeaveOut(s, RecordRule::kNoAlias, ByteAt(s.RecordBuffer, kAlias));
}

}  // namespace natalgen
