/*
 * Changes case in place, but trims by returning a copy.
 */
#include "run/plain_text.h"

namespace natalgen {

void MakeCapitals(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

std::string WithoutLeadingBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string WithoutTrailingBlanks(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  // Text of blanks alone, or none, gives an empty string; "AB  " has last at 1 and keeps two
  // characters.
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

}  // namespace natalgen
