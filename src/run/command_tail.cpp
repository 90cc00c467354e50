#include "run/command_tail.h"

#include "run/plain_text.h"

namespace natalgen {

std::string MakeCommandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& argument : arguments) {
    if (!tail.empty()) tail += ' ';
    tail += argument;
  }
  tail = WithoutLeadingBlanks(tail);
  MakeCapitals(tail);
  return tail;
}

}  // namespace natalgen
