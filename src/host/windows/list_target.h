#pragma once
// The TODAY.BIR that a DOS name stands for on Windows, and whether a list may take its
// place: the checks a run makes before it writes anything, shared with the dry run.

#include <windows.h>

#include <cstdint>
#include <string>

#include "host/windows/windows_paths.h"

namespace natalgen::host {

struct ListTarget {
  WindowsPath path;
  std::string host_path;  // for messages: the name as typed where the disk has no spelling
  bool exists = false;
  std::int64_t size = 0;      // of the existing file
  DWORD kept_attributes = 0;  // its Hidden and System attributes, which a new list takes on
  // Why the existing file is written over in place rather than replaced (a link, several
  // names); empty when it is replaced.
  std::string in_place_reason;
};

// Why a list that another program holds is neither replaced nor written over in place.
inline constexpr char kHeldListReason[] =
    "TODAY.BIR is open in another program, which lets no other program replace or write it (a "
    "sharing violation)";

// Whether another program has the file at path (as the file functions take it) open without
// delete sharing, which a swap needs, or without write sharing, which writing it over in
// place needs.
bool HeldAgainstSwap(const std::wstring& path);
bool HeldAgainstWriting(const std::wstring& path);

// Throws TextFileError (kCannotCreate) naming the reason: a NUL inside the name, no such
// drive or directory, a directory or a device at the name, a list that may not be written
// or cannot be looked at.
ListTarget FindListTarget(const std::string& dos_path, const std::string& spelling);

}  // namespace natalgen::host
