#pragma once
// How long a run waits for TODAY.BIR while another process holds it locked, on every
// host: a reader that keeps the list locked (another user can) must not hold the run
// for ever.

#include <chrono>

namespace natalgen::dos {

inline constexpr std::chrono::seconds kListLockLimit{10};

}  // namespace natalgen::dos
