#pragma once
// Where TODAY.BIR is to be written, found the way a run may write it: a symbolic link at
// the name is followed only when it belongs to the user the program runs as, and what it
// leads to must be a regular file or nothing. The run then works relative to the open
// directory, so that no component can be swapped between this look and the writing.

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "dos/list_destination.h"
#include "host/posix/descriptor_io.h"

namespace natalgen::host {

struct ListTarget {
  Descriptor directory;             // the directory that holds, or will hold, the file
  bool directory_readable = false;  // else opened only as a path, which cannot be synced
  std::string directory_path;
  std::string name;       // the file's name in that directory
  std::string host_path;  // directory_path and name, for messages
  bool exists = false;
  struct stat status {};  // of the existing file
  bool through_link = false;
};

// Thrown where the file at the list's name turned out to be another than the one found:
// most often another run's list, renamed into place in between. The run looks again.
struct ListTargetChanged {
  std::string host_path;
};

// Throws ListTargetChanged when the file at the target's name in directory (its own, or
// where it was moved to) is no longer the one found.
void RefuseChangedTarget(int directory, const ListTarget& target);

// Calls begin, which finds the target and acts on it, again while it throws
// ListTargetChanged: a few times, within kListLockLimit. A target that keeps changing is
// refused (TextFileError, kCannotCreate).
void WhileTargetChanges(const std::function<void()>& begin);

// Finds the file that dos_path (or a host path) names. Throws TextFileError (kCannotCreate)
// for a link or a kind of file that is refused, or a directory that cannot be opened;
// spelling is the same name as the user typed it, which names what the host has not got.
ListTarget FindListTarget(const std::string& dos_path, const std::string& spelling);

// How the list can be put in place (kCreate, kReplace by a rename, or kWriteInPlace over
// the old file, keeping what a rename would lose), and when not by a rename, why not
// (in_place_reason). Throws TextFileError (kCannotCreate) when this user cannot put it
// there at all. A run as root replaces a file of several names only by a rename where the
// kernel does not protect hard links.
dos::ListWay ChooseListPlacement(const ListTarget& target, std::string& in_place_reason);

// Why a run as root puts a list in place of a file of several names only by a rename:
// "it has 2 names where the kernel does not protect hard links ...".
std::string SeveralNames(const struct stat& status);

// Where a list to be copied in place is built when its own directory cannot take it.
std::vector<std::string> TemporaryDirectories();

}  // namespace natalgen::host
