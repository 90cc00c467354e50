// How a directory named in NATALGEN_DRIVES is spelled on the Windows host.
#include "dos/drive_map.h"

#include <optional>

#include "dos/ascii_text.h"
#include "host/windows/wide_text.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

// "D:\dosbox\c" or "\\server\share\bbs", with "." and ".." worked out; the environment's
// text is in the ANSI code page, the map keeps UTF-8.
std::string AbsoluteHostDirectory(std::string_view text) {
  std::optional<host::WindowsPath> path = host::ParseWindowsPath(host::WideFromAnsi(text));
  return path ? host::Utf8FromWide(host::JoinWindowsPath(*path)) : std::string();
}

std::string UnsetDrivesText() { return "each drive is the Windows drive of its letter"; }

std::string DriveMapSetting(std::string_view value) {
  return "set NATALGEN_DRIVES=" + std::string(value);
}

std::string ExampleDriveDirectory(char letter) {
  return "D:\\dosbox\\" + std::string(1, LowerAscii(letter));
}

// The configuration's text is in the ANSI code page too, as DOSBox reads it; "\DIR" is on
// the drive of base.
std::string HostDirectoryFrom(std::string_view base, std::string_view text) {
  const std::wstring wide = host::WideFromAnsi(text);
  std::optional<host::WindowsPath> path = host::ParseWindowsPath(wide);
  const std::optional<host::WindowsPath> from = host::ParseWindowsPath(host::WideFromUtf8(base));
  if (!path && from) {
    const bool from_root = !wide.empty() && (wide.front() == L'\\' || wide.front() == L'/');
    path = host::ParseWindowsPath((from_root ? from->root : host::JoinWindowsPath(*from) + L"\\") +
                                  wide);
  }
  return path ? host::Utf8FromWide(host::JoinWindowsPath(*path)) : std::string();
}

// DOSBox on Windows takes "~" as it is.
std::optional<std::string> HostHomeDirectory(std::string_view /*user*/) { return std::nullopt; }

}  // namespace natalgen::dos
