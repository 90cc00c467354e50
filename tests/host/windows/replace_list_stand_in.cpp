/*
 * Sends each list swap through one global pointer, and to ReplaceFileW without a backup file while
 * that is null; a set pointer stays until a test resets it.
 */
#include "host/windows/replace_list_stand_in.h"

#include "host/windows/replace_call.h"

namespace natalgen::testing {

BOOL (*g_replace_list)(LPCWSTR replaced, LPCWSTR replacement, DWORD flags) = nullptr;

}  // namespace natalgen::testing

namespace natalgen::host {

BOOL ReplaceList(LPCWSTR replaced, LPCWSTR replacement, DWORD flags) {
  if (testing::g_replace_list != nullptr)
    return testing::g_replace_list(replaced, replacement, flags);
  return ReplaceFileW(replaced, replacement, nullptr, flags, nullptr, nullptr);
}

}  // namespace natalgen::host
