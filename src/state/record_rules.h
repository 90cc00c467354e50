#pragma once
// The rules of the record loop that leave a record out of TODAY.BIR, in the order it
// applies them; the dry run counts and names each.

#include <cstddef>
#include <cstdint>

namespace natalgen {

enum class RecordRule : std::uint8_t {
  kListed,           // no rule did
  kUnusedSlot,       // RuleValue: the first word
  kProfileUnfit,     // with exclusions set; RuleValue: the profile's length
  kExcludedProfile,  // ProfileName
  kInactive,         // RuleValue: the status byte
  kNoName,
  kNameTooLong,   // RuleValue: the length; RuleOtherValue: the longest accepted
  kNoUsableTown,  // RuleValue: the town's length; 3.x RuleOtherValue: the alternative's
  kNoBirthday,    // RuleValue: the stored value
  kNoAlias,       // under ALIAS=ONLY; RuleValue: the alias length byte
};
inline constexpr std::size_t kRecordRuleCount = static_cast<std::size_t>(RecordRule::kNoAlias) + 1;

}  // namespace natalgen
