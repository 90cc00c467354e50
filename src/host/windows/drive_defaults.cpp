#include "host/windows/drive_defaults.h"

#include "host/windows/wide_text.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

namespace {

DriveMap SameLetters() {
  DriveMap map;
  for (std::size_t drive = 0; drive < map.directories.size(); ++drive) {
    map.directories[drive] = std::string{static_cast<char>('A' + drive), ':', '\\'};
  }
  return map;
}

// "D:\dosbox\c" or "\\server\share\bbs", with "." and ".." worked out; the environment's
// text is in the ANSI code page, the map keeps UTF-8.
std::string AbsoluteDirectory(std::string_view text) {
  std::optional<WindowsPath> path = ParseWindowsPath(WideFromAnsi(text));
  return path ? Utf8FromWide(JoinWindowsPath(*path)) : std::string();
}

}  // namespace

DriveDefaults WindowsDriveDefaults() { return {SameLetters(), SameLetters(), AbsoluteDirectory}; }

}  // namespace natalgen::dos
