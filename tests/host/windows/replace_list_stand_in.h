#pragma once
// The test program's own ReplaceList (replace_list_stand_in.cpp), linked in place of the
// program's: ReplaceFileW itself, or the stand-in a test sets for a failure that only
// Windows gives.

#include <windows.h>

namespace natalgen::testing {

// Called in place of ReplaceFileW while set.
extern BOOL (*g_replace_list)(LPCWSTR replaced, LPCWSTR replacement, DWORD flags);

}  // namespace natalgen::testing
