#pragma once
// Windows paths: their texts taken apart and put together, the current directory, and the
// Windows path a DOS path names by the DOS name rules.

#include <optional>
#include <string>
#include <vector>

#include "dos/host_directory.h"

namespace natalgen::host {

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

// The same path as the DOS name rules see it (UTF-8 names), and back.
dos::HostPath HostPathOfWindows(const WindowsPath& path);
WindowsPath WindowsPathOfHost(const dos::HostPath& path);

// The Windows path a DOS path names; none when its drive is not mapped.
std::optional<WindowsPath> WindowsPathOf(const std::string& dos_path);

}  // namespace natalgen::host
