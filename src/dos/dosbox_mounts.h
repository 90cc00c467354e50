#pragma once
// The drives a DOSBox 0.74 configuration file mounts: the "mount LETTER DIRECTORY" lines of
// its [autoexec] section, read as DOSBox itself reads the file and its shell the lines.

#include <string>
#include <string_view>
#include <vector>

#include "dos/drive_map.h"

namespace natalgen::dos {

struct DosboxMounts {
  DriveMap drives;  // the host directory of each drive mounted on a directory
  // One line for each mount line left unused (a CD-ROM, a floppy, a disk image, a mount
  // DOSBox refuses, a drive mounted already), naming the file and the line.
  std::vector<std::string> notes;
};

// The file at an absolute host path, opened under the rule for links; a relative directory
// of a mount line is taken from the file's own directory. False with error set when the
// file cannot be read or mounts no directory. Throws TextFileError (kNoPermission) where
// its owner may not say where this run goes.
bool ReadDosboxMounts(std::string_view conf_path, DosboxMounts& mounts, std::string& error);

}  // namespace natalgen::dos
