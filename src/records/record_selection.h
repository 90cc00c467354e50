#pragma once
// The tests and field takings of one record in RecordBuffer, in the order the record loop
// runs them. Those that return a flag return false when the record is skipped, and then
// LeftOutBy, RuleValue and RuleOtherValue say by which rule and what it tested.

#include <cstdint>
#include <string_view>

#include "state/program_state.h"

namespace natalgen {

// The longest name a record holds (3.x, 2.x), and the longest alias (3.x only).
inline constexpr std::int32_t kLongestName3x = 25;
inline constexpr std::int32_t kLongestName2x = 37;
inline constexpr std::int32_t kLongestAlias = 25;
inline constexpr std::int32_t kLongestProfile = 10;

// The lead word is 0, the record is not marked inactive (3.x: bit 8 of offset 812; 2.x:
// offset 256 not 0), and, with exclusions set, its 3.x profile is 1 to 10 bytes and not
// one of ExcludedProfiles (exact, case counts). Sets LeftOutBy to kListed first.
bool RecordIsListed(ProgramState& s);

// UserName, name-cased, from a name of 1 to 25 (3.x) or 37 (2.x) bytes.
bool TakeUserName(ProgramState& s);

// The name field as the record holds it, before casing: as many bytes as its length byte
// says, at most the field's 25 (3.x) or 37 (2.x).
std::string_view StoredUserName(const ProgramState& s);

// The 3.x alias and security profile fields as the record holds them, for the dry run's
// report: as many bytes as the length byte says, at most the 25 of an alias and the 10 of
// a profile.
std::string_view StoredAlias(const ProgramState& s);
std::string_view StoredProfile(const ProgramState& s);

// UserTown and TownLength (3.x: the town field of 2 bytes or more, else the alternative
// town of 3 to 30; 2.x: 3 to 37), and the 3.x state field of exactly 2 bytes as " XX".
bool TakeUserTown(ProgramState& s);

// For a 3.x file with AliasMode not 0: UserAlias (a length above 25 counts as none); ONLY puts it
// in place of the name always, BOTH when there is one.
void TakeUserAlias(ProgramState& s);

// BirthdayValue: 3.x the unsigned 16-bit day count, 0xFFFF for none; 2.x the signed
// 32-bit one, -1 for none. A record without a birthday is skipped.
bool TakeBirthdayValue(ProgramState& s);

// A record that has come this far yields a line unless its name is empty (ALIAS=ONLY and
// no alias).
bool HasNameToList(ProgramState& s);

}  // namespace natalgen
