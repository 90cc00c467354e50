#pragma once
// The call that swaps a finished list for the old one: ReplaceFileW, in replace_call.cpp, a
// file of its own, so that a test program can link a stand-in of its own in its place for
// the failures that only Windows itself gives (an object of a static library is linked only
// where nothing else defines what it holds). The shipped program has no switch for it.

#include <windows.h>

namespace natalgen::host {

// ReplaceFileW(replaced, replacement, no backup, flags): nonzero on success, else
// GetLastError says why.
BOOL ReplaceList(LPCWSTR replaced, LPCWSTR replacement, DWORD flags);

}  // namespace natalgen::host
