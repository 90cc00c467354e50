#include "records/town_normalisation.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "dos/ascii_text.h"
#include "dos/text_routines.h"

namespace natalgen {

namespace {

// The last three characters, or the whole text when it is shorter.
std::string_view LastThree(std::string_view text) {
  return text.size() <= 3 ? text : text.substr(text.size() - 3);
}

// The first count characters, or the whole text when it is shorter.
void KeepFirst(std::string& text, std::int32_t count) {
  if (static_cast<std::size_t>(count) < text.size()) text.resize(static_cast<std::size_t>(count));
}

// The state as the town gets it, written through out: behind ", " in capitals when it
// begins with a blank, in lower case unless it is "BBS" or "USA", which go behind a blank.
template <typename Out>
Out StateText(std::string_view state, Out out) {
  if (!state.empty() && state.front() == ' ') {
    *out++ = ',';
    *out++ = ' ';
    for (const char c : dos::WithoutLeadingBlanks(state)) *out++ = dos::UpperAscii(c);
  } else if (state != "BBS" && state != "USA") {
    for (const char c : state) *out++ = dos::LowerAscii(c);
  } else {
    *out++ = ' ';
    for (const char c : state) *out++ = c;
  }
  return out;
}

void RewriteState(std::string& state) {
  // A state is at most three characters, and is rewritten for every record: in place.
  std::array<char, 16> room;
  if (state.size() + 2 <= room.size()) {
    char* end = StateText(std::string_view(state), room.data());
    state.assign(room.data(), static_cast<std::size_t>(end - room.data()));
  } else {
    std::string rewritten;
    StateText(state, std::back_inserter(rewritten));
    state = std::move(rewritten);
  }
}

// Whether the town's end in capitals equals the state's end.
bool EndsAlike(std::string_view town_end, std::string_view state_end) {
  if (town_end.size() != state_end.size()) return false;
  for (std::size_t i = 0; i < town_end.size(); ++i) {
    if (dos::UpperAscii(town_end[i]) != state_end[i]) return false;
  }
  return true;
}

}  // namespace

void NormaliseTown(ProgramState& s) {
  std::int16_t comma = ',';
  std::int16_t blank = ' ';
  dos::CodeReplace(s.UserTown, comma, blank);
  // The split below counts from the length without a closing dot, or "PARIS." would come
  // out as "Parris" (the R both in the town and in the split-off part).
  std::int32_t length = s.TownLength;
  if (!s.UserTown.empty() && s.UserTown.back() == '.') {
    KeepFirst(s.UserTown, s.TownLength - 1);
    length = s.TownLength - 1;
  }
  if (length > 3 && s.UserState.empty()) {
    s.UserState.assign(LastThree(s.UserTown));
    KeepFirst(s.UserTown, length - 3);
  }
  dos::NameCase(s.UserTown);
  RewriteState(s.UserState);
  s.UserTown.resize(dos::WithoutTrailingBlanks(s.UserTown).size());

  if (!EndsAlike(LastThree(s.UserTown), LastThree(s.UserState))) s.UserTown += s.UserState;
}

}  // namespace natalgen
