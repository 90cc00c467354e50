// The host path behind a DOS name, for messages and the program's own text files.
#include "dos/host_paths.h"

#include "host/posix/host_resolution.h"

namespace natalgen::dos {

std::string HostPathOf(const std::string& dos_path) {
  PathParts parts = ParseDosPath(dos_path);
  std::optional<PathComponents> start = StartOf(parts);
  if (!start) return {};
  return JoinHostPath(ResolveFrom(*start, parts));
}

}  // namespace natalgen::dos
