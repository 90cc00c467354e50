#pragma once
// How a DOS name finds its host file, for every host alike: the drives' directories, the
// current directory of each drive, ".." that climbs no higher than a drive's root, and
// components matched against the host's entries, the exact spelling first.

#include <optional>
#include <string>

#include "dos/dos_path.h"
#include "dos/host_directory.h"

namespace natalgen::dos {

// A mapped drive's directory (0 = A:), as the map gives it; none when it is not mapped.
std::optional<HostPath> DriveRoot(int drive);

// The same with the links on the way followed (as given when it cannot be reached).
std::optional<HostPath> RealDriveRoot(int drive);

// The part of path below root, when root holds it, in DOS names.
std::optional<PathComponents> DosPartBelow(const HostPath& path, const HostPath& root);

// Where a host directory in its real spelling lies on the mapped drives: the drive whose
// directory holds it most closely (the lowest letter among equals).
std::optional<DosLocation> LocateHostDirectory(const HostPath& directory);

// The host directory a path starts from; none when its drive is not mapped or no drive
// holds the current directory.
std::optional<HostPath> StartOf(const PathParts& parts);

// The path from start, each component looked for in its exact spelling first and then
// matched against the directory's entries without regard to case; a component that
// matches nothing keeps its spelling.
HostPath ResolveFrom(const HostPath& start, const PathParts& parts);

// The host path a DOS path (or, where the host has them, a host path beginning with "/")
// names; none when its drive is not mapped.
std::optional<HostPath> ResolveDosPath(const std::string& dos_path);

// The same as the host's text, for messages and for opening; an empty text when the drive
// is not mapped. A trailing NUL is ignored.
std::string HostPathOf(const std::string& dos_path);

}  // namespace natalgen::dos
