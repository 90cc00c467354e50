#include "run/usage.h"

namespace natalgen {

bool HandleInformationRequest(const std::vector<std::string>&, std::ostream&, int&) {
  return false;
}

}  // namespace natalgen
