#pragma once
// The two steps every host file takes through a descriptor: opening it safely, and
// handing the system all of a write.

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace natalgen::dos {

// Opens a host file without blocking on a FIFO and without making a terminal the
// controlling one, and reads its status: the descriptor, or -1 with errno set (EISDIR for
// a directory, which is never opened as a file). A file that is created gets 0666 less
// the umask.
int OpenHostFile(const std::string& host_path, int flags, struct stat& status);

// What WriteAll does when a non-blocking descriptor takes no more (EAGAIN).
enum class WhenFull {
  // Fails with EAGAIN at once. A regular file has no reader to make room: it refuses a
  // write only under a lock someone else holds, for as long as they like.
  kFail,
  // Waits until the reader takes more: for standard output, whose reader is whoever
  // started the run.
  kWaitForReader,
};

// Writes all of bytes, going on after a signal: 0, or the errno of the write that failed.
int WriteAll(int descriptor, std::string_view bytes, WhenFull when_full);

}  // namespace natalgen::dos
