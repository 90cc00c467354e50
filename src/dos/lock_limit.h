#pragma once
// How long a run waits for TODAY.BIR while another process holds it locked, on every
// host: a reader that keeps the list locked (another user can) must not hold the run
// for ever.

#include <chrono>
#include <functional>

namespace natalgen::dos {

inline constexpr std::chrono::seconds kListLockLimit{10};

// Told of a wait for the held list: true as it begins, false once the list is got (a wait
// that reaches the limit fails the run instead), so that the screen can say why the run
// stands still. Empty for no one to tell.
using HeldNotice = std::function<void(bool waiting)>;

}  // namespace natalgen::dos
