#pragma once
// Who a run works as. A run started as root in a directory that another user owns does the
// board's work with that user's rights, taken before anything of the board's is opened and
// kept to the end, as cron runs a user's crontab: a place named in a file is then used with
// no more rights than the file's owner has. Each host's, in src/host/<host>/board_rights.cpp.

#include <cstdint>
#include <string>

namespace natalgen::dos {

struct BoardRights {
  bool changed = false;   // the run gave up root's rights for the board user's
  std::string user_name;  // that user's name; "" where the user database has none
  std::uint32_t user_id = 0;
};

// Takes the rights of the current directory's owner where the run is root's and the
// directory is not: supplementary groups, then group ids, then user ids, then a check that
// root's cannot be taken back. False where one step fails, with failure saying which and
// why; the run must then end before it touches anything.
bool TakeBoardRights(BoardRights& rights, std::string& failure);

}  // namespace natalgen::dos
