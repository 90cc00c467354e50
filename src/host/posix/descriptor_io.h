#pragma once
// The two steps every host file takes through a descriptor: opening it safely, and
// handing the system all of a write.

#include <sys/stat.h>
#include <sys/types.h>

#include <climits>
#include <string>
#include <string_view>

// The build asks for 64-bit file offsets (_FILE_OFFSET_BITS=64): with fewer, a user file of
// 2 GiB or more could not be opened, measured or read to its end.
static_assert(sizeof(off_t) * CHAR_BIT == 64, "off_t must have 64 bits");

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
