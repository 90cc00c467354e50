#pragma once
// The host side of names: the current directory, the drives' directories, and DOS paths
// resolved against directory entries. Shared by the file services and the queries.

#include <optional>
#include <string>

#include "dos/dos_path.h"

namespace natalgen::dos {

// The process's current directory, in the host's real spelling; none when it is gone or
// its name is too long for the host to take.
std::optional<PathComponents> HostCurrentDirectory();

// A mapped drive's directory with symbolic links followed (as given when it does not
// exist); none when the drive is not mapped.
std::optional<PathComponents> RealDriveRoot(int drive);

// Where a host directory in its real spelling lies on the mapped drives.
std::optional<DosLocation> LocateHostDirectory(const PathComponents& directory);

// The host directory a path starts from; none when its drive is not mapped or no
// drive holds the current directory.
std::optional<PathComponents> StartOf(const PathParts& parts);

// The path from `start`, each component matched against the host's entries without
// regard to case; a component that matches nothing keeps its spelling.
PathComponents ResolveFrom(const PathComponents& start, const PathParts& parts);

// The real path of an existing host directory or file.
std::optional<PathComponents> RealPathOf(const std::string& host_path);

}  // namespace natalgen::dos
