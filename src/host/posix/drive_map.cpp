// How a directory named in NATALGEN_DRIVES is spelled on the POSIX host.
#include "dos/drive_map.h"

#include "dos/dos_path.h"

namespace natalgen::dos {

// A directory from the root, with "." and ".." worked out and no closing "/".
std::string AbsoluteHostDirectory(std::string_view text) {
  if (text.empty() || text.front() != '/') return {};
  return JoinHostPath(ParseHostPath(text).components);
}

}  // namespace natalgen::dos
