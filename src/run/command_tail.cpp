/*
 * Builds the command tail twice over, the capitals one from the typed one, so the two differ only
 * in case.
 */
#include "run/command_tail.h"

#include "dos/ascii_text.h"

namespace natalgen {

std::string TypedCommandTail(const std::vector<std::string>& words) {
  std::string tail;
  for (const std::string& word : words) {
    if (!tail.empty()) tail += ' ';
    tail += word;
  }
  // The first word can bring blanks of its own.
  return std::string(dos::WithoutLeadingBlanks(tail));
}

std::string MakeCommandTail(const std::vector<std::string>& words) {
  std::string tail = TypedCommandTail(words);
  dos::ToUpperAscii(tail);
  return tail;
}

}  // namespace natalgen
