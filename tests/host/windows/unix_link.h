#pragma once
// A Unix symbolic link made from a test under Wine, as a board user on the machine would
// make one: Wine's own calls make none, so /bin/ln is started, which Wine runs natively.

#include <filesystem>
#include <string>

namespace natalgen::testing {

// Makes the link at link (a path on Wine's Z: drive) whose text is text, as ln -s writes
// it; false when it could not be made.
bool MakeUnixLink(const std::string& text, const std::filesystem::path& link);

}  // namespace natalgen::testing
