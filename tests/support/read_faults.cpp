#include "support/read_faults.h"

#include <sys/types.h>

#include <cerrno>
#include <cstddef>

namespace natalgen::testing {

namespace {

std::int64_t g_limit = -1;  // negative: no fault
int g_error_number = 0;

}  // namespace

void FailReadsPast(std::int64_t limit, int error_number) {
  g_limit = limit;
  g_error_number = error_number;
}

void StopFailingReads() { g_limit = -1; }

}  // namespace natalgen::testing

// The linker sends every pread of the test program here, and __real_pread64 to the system.
// With 64-bit file offsets, glibc's headers name pread pread64.
extern "C" ssize_t __real_pread64(int descriptor, void* buffer, std::size_t count, off_t offset);

extern "C" ssize_t __wrap_pread64(int descriptor, void* buffer, std::size_t count, off_t offset) {
  using natalgen::testing::g_limit;
  if (g_limit >= 0 && offset + static_cast<off_t>(count) > g_limit) {
    errno = natalgen::testing::g_error_number;
    return -1;
  }
  return __real_pread64(descriptor, buffer, count, offset);
}
