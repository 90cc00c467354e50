// The directories behind the DOS queries: the Windows file system through the drive map.
#include <windows.h>

#include <optional>
#include <string_view>

#include "dos/dos_errors.h"
#include "dos/dos_path.h"
#include "dos/host_directories.h"
#include "host/windows/directory_entries.h"
#include "host/windows/wide_text.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

namespace {

// The entries matching the name's last component in the directory that its other
// components name below `start`.
std::int32_t CountFrom(const WindowsPath& start, PathParts name, std::int16_t attributes) {
  if (name.components.empty() || name.closing_separator) return 0;
  const std::string pattern = name.components.back();
  WindowsPath directory = start;
  for (std::size_t i = 0; i + 1 < name.components.size(); ++i) {
    directory.components.push_back(WideFromCp437(name.components[i]));
  }
  return CountMatchingEntries(directory, pattern, attributes);
}

std::optional<std::wstring> EnvironmentVariable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  value.resize(length);
  return value;
}

// A search path element as the absolute directory it names: relative ones from the
// current directory, a quoted one without its quotes.
std::optional<WindowsPath> ElementDirectory(std::wstring element) {
  if (element.size() >= 2 && element.front() == L'"' && element.back() == L'"') {
    element = element.substr(1, element.size() - 2);
  }
  const DWORD size = GetFullPathNameW(element.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(element.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  full.resize(length);
  return ParseWindowsPath(full);
}

}  // namespace

std::int32_t CountHostEntries(const PathParts& name, std::int16_t attributes) {
  PathParts directory = name;
  directory.components.clear();
  std::optional<WindowsPath> start = WindowsPathOf(directory);
  return start ? CountFrom(*start, name, attributes) : 0;
}

// The first element of the Windows search path whose directory holds the name. One that
// no drive holds is passed over.
std::optional<std::string> DirectoryAlongSearchPath(const PathParts& name,
                                                    std::int16_t attributes) {
  std::optional<std::wstring> path = EnvironmentVariable(L"PATH");
  if (!path) return std::nullopt;
  return FirstAlongPath(
      std::wstring_view(*path), L';', [&](std::wstring_view element) -> std::optional<std::string> {
        std::optional<WindowsPath> directory = ElementDirectory(std::wstring(element));
        if (!directory || CountFrom(*directory, name, attributes) == 0) return std::nullopt;
        std::optional<DosLocation> location = LocateWindowsDirectory(*directory);
        if (!location) return std::nullopt;
        const bool closing = element.back() == L'\\' || element.back() == L'/';
        return DosDirectoryText(*location, closing);
      });
}

int CurrentDrive() {
  std::optional<WindowsPath> current = CurrentWindowsDirectory();
  std::optional<DosLocation> location = current ? LocateWindowsDirectory(*current) : std::nullopt;
  return location ? location->drive + 1 : 0;
}

std::int16_t PutCurrentDirectory(int drive, std::string& buffer) {
  std::optional<WindowsPath> current = CurrentWindowsDirectory();
  if (!current) return ECodeOf(kPathNotFound);
  if (drive < 1 || drive > 26) return ECodeOf(kInvalidDrive);
  std::optional<PathComponents> below = DosPartBelow(*current, drive - 1);
  PutDirectoryText(buffer, below ? JoinDosComponents(*below) : "");
  return 0;
}

}  // namespace natalgen::dos
