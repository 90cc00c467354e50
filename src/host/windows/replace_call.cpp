/*
 * Swaps files through ReplaceFileW without a backup, so some failures lose the old one.
 */
#include "host/windows/replace_call.h"

namespace natalgen::host {

BOOL ReplaceList(LPCWSTR replaced, LPCWSTR replacement, DWORD flags) {
  return ReplaceFileW(replaced, replacement, nullptr, flags, nullptr, nullptr);
}

}  // namespace natalgen::host
