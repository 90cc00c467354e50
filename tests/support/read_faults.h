#pragma once
// Host reads that fail on purpose, for the paths real files cannot easily provoke: a user
// file that cannot be read part-way through. The test program links this seam in over the
// system's pread (-Wl,--wrap=pread64); the shipped program has none.

#include <cstdint>

namespace natalgen::testing {

// From now on a pread that would reach past byte `limit` of its file fails with
// error_number, whatever the size of the blocks it reads.
void FailReadsPast(std::int64_t limit, int error_number);
// Reads succeed again.
void StopFailingReads();

}  // namespace natalgen::testing
