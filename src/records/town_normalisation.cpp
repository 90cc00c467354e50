#include "records/town_normalisation.h"

#include <cstdint>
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

void RewriteState(std::string& state) {
  if (!state.empty() && state.front() == ' ') {
    state.erase(0, state.size() - dos::WithoutLeadingBlanks(state).size());
    dos::ToUpperAscii(state);
    state.insert(0, ", ");
  } else if (state != "BBS" && state != "USA") {
    dos::ToLowerAscii(state);
  } else {
    state.insert(0, " ");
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
