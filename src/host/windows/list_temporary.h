#pragma once
// The temporary file a list is built in, beside it (dos/list_temporary_name.h). Its
// run holds it open without delete sharing and marked for deletion, so that the system
// removes it however the run ends, killed outright too, until the mark is cleared for the
// swap; one left in that short window is removed by a later run, as no run holds it.

#include <windows.h>

#include "host/windows/windows_paths.h"

namespace natalgen::host {

// Creates the temporary file for the list at target with the given attributes, open for
// reading and writing and marked: its handle, with temporary set to its path, or
// INVALID_HANDLE_VALUE (GetLastError).
HANDLE CreateListTemporary(const WindowsPath& target, DWORD attributes, WindowsPath& temporary);

// Opens a temporary file again that was closed for a swap that did not happen, and marks it
// again: its handle, or INVALID_HANDLE_VALUE (GetLastError).
HANDLE ReopenListTemporary(const WindowsPath& temporary);

// Sets or clears the mark of the open temporary file: 0 or the error.
DWORD MarkForDeletion(HANDLE temporary, bool marked);

// Removes the temporary files of the list at target that no run holds open any more.
void RemoveStaleTemporaries(const WindowsPath& target);

}  // namespace natalgen::host
