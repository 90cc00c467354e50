#pragma once
// How a DOS name finds its host file, for every host alike: the drives' directories, the
// current directory of each drive, ".." that climbs no higher than a drive's root, and
// components matched against the host's entries, the exact spelling first.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dos/dos_path.h"
#include "dos/emulator_names.h"
#include "dos/host_directory.h"

namespace natalgen::dos {

// A mapped drive's directory (0 = A:), as the map gives it; none when it is not mapped.
std::optional<HostPath> DriveRoot(int drive);

// The same with the links on the way followed (as given when it cannot be reached).
std::optional<HostPath> RealDriveRoot(int drive);

// The part of path below root, the directory of drive (0 = A:), when root holds it, in DOS
// names: on a drive mapped for the emulator, the short names it shows those directories by.
std::optional<PathComponents> DosPartBelow(const HostPath& path, const HostPath& root, int drive);

// Where a host directory in its real spelling lies on the mapped drives: the drive whose
// directory holds it most closely (the lowest letter among equals), and the host's names of
// the directories below that one.
std::optional<DosLocation> LocateHostDirectory(const HostPath& directory);

// The same with those names in DOS names, as DosPartBelow gives them.
std::optional<DosLocation> DosLocationOf(const HostPath& directory);

// The host directory a path starts from; none when its drive is not mapped or no drive
// holds the current directory.
std::optional<HostPath> StartOf(const PathParts& parts);

// The path from start, each component looked for in its exact spelling first and then
// matched against the directory's entries without regard to case; a component that
// matches nothing keeps its spelling.
HostPath ResolveFrom(const HostPath& start, const PathParts& parts);

// A directory that a look-up had to list and could not: a name not found there may still
// be there.
struct UnlistedDirectory {
  std::string host_path;
  ListingFailure failure;
};

// The first such directory that the last look-up (ResolveDosPath, or one of the directory
// queries) met where it found nothing; none when it needed no listing it did not get.
std::optional<UnlistedDirectory> LastUnlistedDirectory();
// Sets what LastUnlistedDirectory gives: none when a look-up begins.
void SetUnlistedDirectory(std::optional<UnlistedDirectory> unlisted);
// Notes the directory, unless the look-up met one already.
void NoteUnlistedDirectory(const HostPath& directory, const ListingFailure& failure);

// "/srv/bbs could not be listed (Input/output error)", for messages; for one that may be
// searched but not read, with how names were looked for there.
std::string UnlistedText(const UnlistedDirectory& unlisted);

// In a directory that could not be listed, the entries a name is still found as: its own
// spelling, then its spelling in capitals.
std::vector<HostEntry> EntriesLookedUp(const HostPath& directory, const std::string& name);
// Whether a path from start is resolved on a drive the emulator maps (NATALGEN_DRIVES or
// its DOSBox configuration), where DOS names are found as DOSBox finds them.
bool OnMappedDrive(const HostPath& start, const PathParts& parts);

// Whether an entry of the directory may show the DOS name (as DOS made it; "*" and "?"
// may stand in it): false when the name has no "~" and no entry is that name in other
// capitals or with a closing dot, since only an alias has a "~". Spares a directory's
// aliases where a name cannot be among them.
bool EmulatorMayShow(const HostPath& directory, std::string_view dos_name);

// A host directory as the emulator sees it, made once for each listing the host keeps.
std::shared_ptr<const EmulatorDirectory> EmulatorView(const HostPath& directory);

// The host path a DOS path (or, where the host has them, a host path beginning with "/")
// names; none when its drive is not mapped.
std::optional<HostPath> ResolveDosPath(const std::string& dos_path);

// The host directory that the drive of a DOS path from its root ("C:\\WC30\\ALLUSERS.DAT")
// would have to be for the file to be in the current directory: "/srv/dos/c" in
// /srv/dos/c/wc30. None where the current directory does not end in the path's directories.
std::optional<HostPath> DriveRootForCurrentDirectory(const std::string& dos_path);

// The same as the host's text, for messages and for opening; an empty text when the drive
// is not mapped. A trailing NUL is ignored.
std::string HostPathOf(const std::string& dos_path);

// On a drive the emulator maps, the path as DOS makes it before it looks ("C:\MY BBS\"
// gives "C:\MYBBS\"); an empty text on any other drive. A trailing NUL is ignored.
std::string DosPathAsMade(const std::string& dos_path);

// On a drive the emulator maps, where a path from the root leads to nothing the emulator
// shows: the name it looks for instead of the first component it does not find, and the
// short name it shows for the host entry the sysop may have meant (the one the lenient
// rules of the other drives would take), as "DOSBox looks for MYBBS there and shows the
// host's "my bbs" as C:\MYBBS~1"; an empty text when there is no such entry.
std::string EmulatorNameAdvice(const std::string& dos_path);

}  // namespace natalgen::dos
