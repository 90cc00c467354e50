#include "run/command_tail.h"

namespace natalgen {

std::string MakeCommandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& argument : arguments) {
    if (!tail.empty()) tail += ' ';
    tail += argument;
  }
  tail.erase(0, tail.find_first_not_of(' ') == std::string::npos ? tail.size()
                                                                   : tail.find_first_not_of(' '));
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return tail;
}

}  // namespace natalgen
