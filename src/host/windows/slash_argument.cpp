// On Windows "/" starts a switch, as "/?" does for the help; a directory starts with its
// drive, and "/TODAY/" taken as the current drive's root would land where nobody meant it.
#include "dos/slash_argument.h"

namespace natalgen::dos {

bool IsHostHelpSwitch(std::string_view argument) { return argument == "/?"; }

std::string_view SlashDirectoryRefusal() {
  return "Windows directories are written with a drive and backslashes, as in C:\\TODAY\\";
}

}  // namespace natalgen::dos
