#include "records/town_normalisation.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "dos/ascii_text.h"
#include "dos/cp437.h"
#include "dos/text_routines.h"

namespace natalgen {

namespace {

// Where the last three of the first size characters begin.
std::size_t LastThreeStart(std::size_t size) { return size <= 3 ? 0 : size - 3; }

std::string_view LastThree(std::string_view text) {
  return text.substr(LastThreeStart(text.size()));
}

// The first count characters of size, or all of them when there are fewer.
std::size_t KeptOf(std::size_t size, std::int32_t count) {
  return count >= 0 && static_cast<std::size_t>(count) < size ? static_cast<std::size_t>(count)
                                                              : size;
}

// The state as the town gets it, written through out: behind ", " in capitals when it
// begins with a blank, in lower case unless it is "BBS" or "USA", which go behind a blank.
template <typename Out>
Out StateText(std::string_view state, Out out) {
  if (!state.empty() && state.front() == ' ') {
    *out++ = ',';
    *out++ = ' ';
    for (const char c : dos::WithoutLeadingBlanks(state)) *out++ = dos::Cp437Upper(c);
  } else if (state != "BBS" && state != "USA") {
    for (const char c : state) *out++ = dos::Cp437Lower(c);
  } else {
    *out++ = ' ';
    for (const char c : state) *out++ = c;
  }
  return out;
}

// Sets UserState to state as the town gets it; state may lie in UserState itself.
void RewriteState(std::string& user_state, std::string_view state) {
  // A state is at most three characters, and is rewritten for every record: in place.
  std::array<char, 16> room;
  if (state.size() + 2 <= room.size()) {
    char* end = StateText(state, room.data());
    user_state.assign(room.data(), static_cast<std::size_t>(end - room.data()));
  } else {
    std::string rewritten;
    StateText(state, std::back_inserter(rewritten));
    user_state = std::move(rewritten);
  }
}

char CommaAsBlank(char c) { return c == ',' ? ' ' : c; }

// Whether the town's end in capitals equals the state's end.
bool EndsAlike(std::string_view town_end, std::string_view state_end) {
  if (town_end.size() != state_end.size()) return false;
  for (std::size_t i = 0; i < town_end.size(); ++i) {
    if (dos::Cp437Upper(town_end[i]) != state_end[i]) return false;
  }
  return true;
}

}  // namespace

void NormaliseTown(ProgramState::CurrentRecord& record) {
  // Done for every record, so in the town's own storage: the part kept is worked out
  // first, and only that part has its commas blanked and its words cased.
  std::string& town = record.UserTown;
  // The split below counts from the length without a closing dot, or "PARIS." would come
  // out as "Parris" (the R both in the town and in the split-off part).
  std::int32_t length = record.TownLength;
  std::size_t kept = town.size();
  if (kept > 0 && town[kept - 1] == '.') {
    length = record.TownLength - 1;
    kept = KeptOf(kept, length);
  }
  std::array<char, 3> split_off{};
  std::string_view state = record.UserState;
  if (length > 3 && state.empty()) {
    const std::size_t from = LastThreeStart(kept);
    const std::size_t count = kept - from;
    for (std::size_t i = 0; i < count; ++i) split_off[i] = CommaAsBlank(town[from + i]);
    state = std::string_view(split_off.data(), count);
    kept = KeptOf(kept, length - 3);
  }
  RewriteState(record.UserState, state);

  dos::NameCaseCommasAsBlanks(std::span<char>(town.data(), kept));
  town.resize(dos::WithoutTrailingBlanks(std::string_view(town.data(), kept)).size());
  if (!EndsAlike(LastThree(town), LastThree(record.UserState))) town += record.UserState;
}

}  // namespace natalgen
