#pragma once
// A list written over the old one in place, for an old one that another program holds
// open without letting it be replaced but lets it be written: the room for it is taken
// first, so that a full disk fails while the old list is still whole.

#include <windows.h>

#include <string>

#include "host/windows/windows_paths.h"

namespace natalgen::host {

// Writes the whole of the finished list in from over the file at target. False, with
// nothing changed, when the program that holds it does not share writing either. Throws
// TextFileError: kCannotCreate when the target cannot be opened for another reason,
// kInputOutput when the writing fails (the old list is whole still when the room could not
// be taken).
bool WriteListInPlace(const WindowsPath& target, HANDLE from, const std::string& host_path);

}  // namespace natalgen::host
