#pragma once
// The call that swaps a finished list for the old one. It is ReplaceFileW; a test puts a
// stand-in here for the failures that only Windows itself gives.

#include <windows.h>

namespace natalgen::host {

using ReplaceCall = BOOL(WINAPI*)(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup,
                                  DWORD flags, LPVOID exclude, LPVOID reserved);

extern ReplaceCall g_replace_call;

}  // namespace natalgen::host
