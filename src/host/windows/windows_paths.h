#pragma once
// Where a DOS name lies on Windows: the drive map's directories, the current directory,
// and DOS paths resolved to absolute Windows paths. Names need no matching against the
// directory: the file system itself ignores case.

#include <optional>
#include <string>
#include <vector>

#include "dos/dos_path.h"

namespace natalgen::dos {

// An absolute Windows path: its root ("C:" or "\\server\share") and its components.
struct WindowsPath {
  std::wstring root;
  std::vector<std::wstring> components;
};

// An absolute Windows path ("C:\DIR", "C:/DIR", "\\server\share\DIR") with "." and ".."
// worked out; none for any other text.
std::optional<WindowsPath> ParseWindowsPath(std::wstring_view text);

// "C:\DIR\NAME"; a root alone is "C:\".
std::wstring JoinWindowsPath(const WindowsPath& path);

// The path as the file functions take it: with the "\\?\" form when it is too long for
// the plain one.
std::wstring ApiPath(const WindowsPath& path);

// The process's current directory; none when it cannot be read.
std::optional<WindowsPath> CurrentWindowsDirectory();

// Where a Windows directory lies on the mapped drives: the drive whose directory holds it
// most closely (the lowest letter among equals), and the code page 437 rest below it.
std::optional<DosLocation> LocateWindowsDirectory(const WindowsPath& directory);

// The code page 437 components of path below the directory of a drive (0 = A:); none
// when the drive is not mapped or does not hold the path.
std::optional<PathComponents> DosPartBelow(const WindowsPath& path, int drive);

// The Windows path a DOS path names; none when its drive is not mapped.
std::optional<WindowsPath> WindowsPathOf(const PathParts& parts);
std::optional<WindowsPath> WindowsPathOf(const std::string& dos_path);

}  // namespace natalgen::dos
