// TODAY.BIR's lock, waited for at most kListLockLimit.
#include "host/posix/list_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "dos/held_files.h"
#include "dos/lock_limit.h"
#include "dos/text_file.h"

namespace natalgen::host {

namespace {

[[noreturn]] void FailLocked(const std::string& host_path, const std::string& more = {}) {
  dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "replace", host_path,
                        "TODAY.BIR is locked by another process" + more);
}

// Calls attempt until it succeeds, fails otherwise than by finding the list locked
// (EWOULDBLOCK), or the limit has passed: its last result, with its errno. held is told
// when the wait begins and when it ends with the list got.
template <typename Attempt>
int UntilUnlocked(Attempt attempt, const dos::HeldNotice& held) {
  int result = -1;
  int error = 0;
  dos::WaitWhileHeld(
      [&] {
        do {
          result = attempt();
          error = errno;
        } while (result < 0 && error == EINTR);
        return result >= 0 || error != EWOULDBLOCK;
      },
      held);
  errno = error;
  return result;
}

}  // namespace

Descriptor OpenLockedList(int directory, const std::string& name, int flags,
                          const std::string& host_path, const dos::HeldNotice& held) {
  Descriptor list(
      UntilUnlocked([&] { return openat(directory, name.c_str(), flags | O_NONBLOCK); }, held));
  if (list.get() < 0 && errno == EWOULDBLOCK) FailLocked(host_path);
  return list;
}

void LockList(int fd, const std::string& host_path, const dos::HeldNotice& held) {
  // A file system that keeps no locks (ENOLCK) leaves nothing to wait for.
  if (UntilUnlocked([&] { return flock(fd, LOCK_EX | LOCK_NB); }, held) != 0 &&
      errno == EWOULDBLOCK) {
    FailLocked(host_path);
  }
}

void RefuseLockedList(int directory, const std::string& name, const std::string& host_path) {
  const std::string more = "; a real run would wait up to " +
                           std::to_string(dos::kListLockLimit.count()) +
                           " s for the lock and then fail";
  // Opened for writing as a run opens it, which another process's lease refuses; nothing
  // is written.
  Descriptor list(
      openat(directory, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (list.get() < 0 && errno == EWOULDBLOCK) FailLocked(host_path, more);
  // The lock is let go again with the descriptor.
  if (list.get() >= 0 && flock(list.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    FailLocked(host_path, more);
  }
}

}  // namespace natalgen::host
