#pragma once
// What a host file written through a Windows handle needs: the system handed all of a write.

#include <windows.h>

#include <string>
#include <string_view>

namespace natalgen::host {

// Writes every byte, as many calls as it takes; a failed write, or one that reports success
// with nothing written, ends the run as a failed write of the file at host_path.
void WriteAll(HANDLE handle, std::string_view bytes, const std::string& host_path);

}  // namespace natalgen::host
