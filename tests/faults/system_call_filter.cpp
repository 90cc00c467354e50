/*
 * Assembles a classic BPF program from the requested refusals and installs it as a seccomp filter
 * on the calling process. The program checks the architecture first, since call numbers differ
 * between machines, then runs one block per refusal. A call that no block refuses falls through to
 * the final allow.
 */
#include "faults/system_call_filter.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace natalgen::testing {

namespace {

#if defined(__x86_64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArchitecture = 0;  // unknown: no filter
#endif

// Where the low 32 bits of a call's argument lie in what the filter reads.
constexpr unsigned ArgumentLow(int index) {
  // Arguments are 64-bit slots but a filter loads 32 bits at a time: index 2 starts at 16 + 2 * 8
  // = 32, and its low half is at 36 on a big-endian machine.
  const unsigned at = offsetof(seccomp_data, args) + 8u * static_cast<unsigned>(index);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return at;
#else
  return at + 4;
#endif
}

sock_filter Load(unsigned offset) { return sock_filter BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset); }
sock_filter Return(unsigned what) { return sock_filter BPF_STMT(BPF_RET | BPF_K, what); }
// Jump distances count the instructions to skip after this one, so 0 goes on to the next.
sock_filter JumpIf(unsigned short test, unsigned value, unsigned char if_true,
                   unsigned char if_false) {
  return sock_filter BPF_JUMP(static_cast<unsigned short>(BPF_JMP | test | BPF_K), value, if_true,
                              if_false);
}

constexpr unsigned kRefuse = SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA);
constexpr unsigned kFailToRead = SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA);

}  // namespace

bool RefuseSystemCalls(const RefusedCalls& refused) {
  if (kArchitecture == 0) return false;
  std::vector<sock_filter> program = {
      Load(offsetof(seccomp_data, arch)),
      JumpIf(BPF_JEQ, kArchitecture, 1, 0),
      Return(SECCOMP_RET_ALLOW),
  };
  if (refused.fallocate) {
    // Each block loads the call number afresh, because the single accumulator still holds the
    // architecture or an earlier block's flags.
    program.push_back(Load(offsetof(seccomp_data, nr)));
    program.push_back(JumpIf(BPF_JEQ, SYS_fallocate, 0, 1));
    program.push_back(Return(kRefuse));
  }
  if (refused.listings) {
    program.push_back(Load(offsetof(seccomp_data, nr)));
    program.push_back(JumpIf(BPF_JEQ, SYS_getdents64, 0, 1));
    program.push_back(Return(kFailToRead));
  }
  if (refused.nameless_files) {
    struct OpenCall {
      long number;
      int flags_argument;
    };
    std::vector<OpenCall> calls = {{SYS_openat, 2}};
#ifdef SYS_open
    calls.push_back({SYS_open, 1});
#endif
    for (const OpenCall& call : calls) {
      program.push_back(Load(offsetof(seccomp_data, nr)));
      // Another call skips 3 instructions, the flags load, the test and the return, so this
      // distance must change with the block's length.
      program.push_back(JumpIf(BPF_JEQ, static_cast<unsigned>(call.number), 0, 3));
      program.push_back(Load(ArgumentLow(call.flags_argument)));
      // O_TMPFILE is O_DIRECTORY with a bit of its own: that bit says it.
      program.push_back(JumpIf(BPF_JSET, O_TMPFILE & ~O_DIRECTORY, 0, 1));
      program.push_back(Return(kRefuse));
    }
  }
  program.push_back(Return(SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  // Without no_new_privs the kernel refuses a filter from an unprivileged process, so it is set
  // first.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace natalgen::testing
