#pragma once
// The room a list written over in place needs, taken before the old list is touched, so
// that a full disk or a file size limit fails while the old list is still whole.

#include <sys/types.h>

#include <string>

namespace natalgen::host {

// Takes the room for size bytes in the open target of old_size bytes. readable says that
// the target was opened for reading too, which the C library's own reservation needs on a
// file system that has none (ext2, NFSv3): it reads what is there. Where the target may
// only be written, and wherever nothing reserves, the free room is looked at instead,
// which a disk that fills up meanwhile can still outrun. Throws TextFileError (kInputOutput); any
// room added past the old end is taken back then.
void ReserveRoom(int fd, bool readable, off_t old_size, off_t size, const std::string& host_path);

}  // namespace natalgen::host
