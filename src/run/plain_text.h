#pragma once
// The few text rules of the configuration and the command tail. Only the letters a-z and
// the blank count: other bytes, tabs included, are left alone as DOS leaves them.

#include <string>

namespace natalgen {

// The letters a-z become A-Z; every other byte stays.
void MakeCapitals(std::string& text);
std::string WithoutLeadingBlanks(const std::string& text);
std::string WithoutTrailingBlanks(const std::string& text);

}  // namespace natalgen
