// A Windows run works as the user who started it: the board's files have no owner whose
// rights it could take instead.
#include "dos/board_rights.h"

namespace natalgen::dos {

bool TakeBoardRights(BoardRights& rights, std::string& /*failure*/) {
  rights = BoardRights{};
  return true;
}

}  // namespace natalgen::dos
