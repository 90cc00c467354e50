#include "run/command_tail.h"

#include "run/plain_text.h"

namespace natalgen {

std::string TypedCommandTail(const std::vector<std::string>& words) {
  std::string tail;
  for (const std::string& word : words) {
    if (!tail.empty()) tail += ' ';
    tail += word;
  }
  return WithoutLeadingBlanks(tail);
}

std::string MakeCommandTail(const std::vector<std::string>& words) {
  std::string tail = TypedCommandTail(words);
  MakeCapitals(tail);
  return tail;
}

}  // namespace natalgen
