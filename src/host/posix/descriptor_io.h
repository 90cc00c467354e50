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

// Writes all of bytes, going on after a signal and waiting while a non-blocking
// descriptor is full: 0, or the errno of the write that failed.
int WriteAll(int descriptor, std::string_view bytes);

}  // namespace natalgen::dos
