#pragma once
// What a DOS name stands for on the host, for messages and for the program's own text files.

#include <string>

namespace natalgen::dos {

// The host path a DOS path (or a host path beginning with "/") resolves to, matching
// components without regard to case; a part that matches nothing keeps the spelling given.
// A trailing NUL is ignored. Returns an empty text when the drive is not mapped.
std::string HostPathOf(const std::string& dos_path);

}  // namespace natalgen::dos
