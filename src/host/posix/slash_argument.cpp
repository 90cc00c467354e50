// On POSIX an argument that begins with "/" is a host directory from the root.
#include "dos/slash_argument.h"

namespace natalgen::dos {

bool IsHostHelpSwitch(std::string_view /*argument*/) { return false; }

std::string_view SlashDirectoryRefusal() { return {}; }

}  // namespace natalgen::dos
