// How a directory named in NATALGEN_DRIVES is spelled on the Windows host.
#include "dos/drive_map.h"

#include <optional>

#include "host/windows/wide_text.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

// "D:\dosbox\c" or "\\server\share\bbs", with "." and ".." worked out; the environment's
// text is in the ANSI code page, the map keeps UTF-8.
std::string AbsoluteHostDirectory(std::string_view text) {
  std::optional<WindowsPath> path = ParseWindowsPath(WideFromAnsi(text));
  return path ? Utf8FromWide(JoinWindowsPath(*path)) : std::string();
}

}  // namespace natalgen::dos
