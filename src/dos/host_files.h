#pragma once
// The host's side of the file handle services: the files behind the DOS handles. The
// services' own rules (operation words, access bits, argument checks) come first, in
// file_services.cpp; each host gives only these calls.

#include <cstddef>
#include <cstdint>
#include <string>

#include "dos/file_service_rules.h"

namespace natalgen::dos {

// ECode of opening the existing regular file that the DOS path dos_path names, with the
// access asked for and the sharing bits of access_mode: 0 and a new handle, kInvalidDrive
// for a drive without a host directory, or the host's refusal.
std::int16_t OpenHostHandle(const std::string& dos_path, FileAccess access,
                            std::int16_t access_mode, std::uint16_t& handle);

// Why the host refused the last OpenHostHandle by its own rule for links and kinds of file,
// in words ("/srv/bbs/USERFILE.DAT: a FIFO, not a regular file"); empty when it did not.
std::string LastHostOpenRefusal();

// 0, or the DOS error number of the failed close (kInvalidHandle for a handle not open).
int CloseHostHandle(std::uint16_t handle);

bool HostHandleIsOpen(std::uint16_t handle);

// ECode of reading up to count bytes of a handle at position, or where the last read ended
// when position is 0; got is the number read. A handle not open gives kInvalidHandle.
std::int16_t ReadHostHandle(std::uint16_t handle, std::int64_t position, char* bytes,
                            std::size_t count, std::int32_t& got);

// ECode of finding a handle's size (kInvalidHandle for a handle not open); the next read at
// the current position starts at the first byte.
std::int16_t RewindHostHandle(std::uint16_t handle, std::int64_t& size);

}  // namespace natalgen::dos
