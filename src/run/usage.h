#pragma once
// The answers to -h/--help and -V/--version.

#include <ostream>

namespace natalgen {

enum class InformationRequest { kHelp, kVersion };

// Writes the answer to out and returns the exit status: 0, or 70 with a line on err that
// names the failure when out could not take it all.
int AnswerInformationRequest(InformationRequest request, std::ostream& out, std::ostream& err);

}  // namespace natalgen
