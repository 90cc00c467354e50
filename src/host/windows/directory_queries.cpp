// The DOS file, drive and directory queries answered from the Windows file system through the drive
// map.
#include "dos/directory_queries.h"

#include <windows.h>

#include <optional>
#include <string_view>

#include "dos/dos_errors.h"
#include "dos/dos_path.h"
#include "host/windows/directory_entries.h"
#include "host/windows/wide_text.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

namespace {

constexpr std::int16_t kNotFound = ECodeOf(kFileNotFound);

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

// The first element of the Windows search path whose directory holds the name, as a DOS
// directory text. An empty element ends the search; one that no drive holds is passed over.
std::optional<std::string> DirectoryAlongPath(std::wstring_view path, const PathParts& name,
                                              std::int16_t attributes) {
  for (std::size_t begin = 0;;) {
    const std::size_t end = std::min(path.find(L';', begin), path.size());
    const std::wstring_view element = path.substr(begin, end - begin);
    if (element.empty()) return std::nullopt;
    if (std::optional<WindowsPath> directory = ElementDirectory(std::wstring(element))) {
      if (CountFrom(*directory, name, attributes) > 0) {
        if (std::optional<DosLocation> location = LocateWindowsDirectory(*directory)) {
          const bool closing = element.back() == L'\\' || element.back() == L'/';
          return DosDirectoryText(*location, closing);
        }
      }
    }
    if (end == path.size()) return std::nullopt;
    begin = end + 1;
  }
}

}  // namespace

void DosVersionQuery(std::int16_t& DosVersion) {
  // The sharing open modes are always there on this host.
  DosVersion = 500;
}

void FileFindCount(std::string& Spec, std::int32_t& FoundCount) {
  PathParts parts = ParseDosPath(Spec);
  PathParts directory = parts;
  directory.components.clear();
  std::optional<WindowsPath> start = WindowsPathOf(directory);
  FoundCount = start ? CountFrom(*start, parts, kEveryEntry) : 0;
}

void CurrentDir(std::int16_t& Operation, std::int16_t& DriveNumber, std::string& DirectoryBuffer,
                std::int16_t& ECode) {
  std::optional<WindowsPath> current = CurrentWindowsDirectory();
  std::optional<DosLocation> location = current ? LocateWindowsDirectory(*current) : std::nullopt;
  const int default_drive = location ? location->drive + 1 : 0;
  const int asked = DriveNumber & 0xFF;
  const int drive = asked == 0 ? default_drive : asked;
  // Changing the drive or directory, and making or removing one, are never asked for.
  if (Operation != 1) {
    ECode = 1;
  } else if (DirectoryBuffer.empty()) {
    ECode = 0;
  } else if (!current) {
    ECode = ECodeOf(kPathNotFound);
  } else if (drive < 1 || drive > 26) {
    ECode = ECodeOf(kInvalidDrive);
  } else {
    std::optional<PathComponents> below = DosPartBelow(*current, drive - 1);
    PutDirectoryText(DirectoryBuffer, below ? JoinDosComponents(*below) : "");
    ECode = 0;
  }
  DriveNumber = static_cast<std::int16_t>((DriveNumber & 0xFF00) | default_drive);
}

void PathSearch(std::string& FileName, std::int16_t& Attribute, std::string& DirectoryBuffer,
                std::int16_t& ECode) {
  ECode = kNotFound;
  if (FileName.empty()) return;
  const PathParts name = ParseDosPath(FileName);
  PathParts directory = name;
  directory.components.clear();
  std::optional<WindowsPath> start = WindowsPathOf(directory);
  if (start && CountFrom(*start, name, Attribute) > 0) {
    PutDirectoryText(DirectoryBuffer, "");
    ECode = 0;
    return;
  }
  // Only a relative name can lie along the path.
  std::optional<std::wstring> path = EnvironmentVariable(L"PATH");
  if (!path || name.start != PathStart::kCurrentDirectory) return;
  if (std::optional<std::string> found = DirectoryAlongPath(*path, name, Attribute)) {
    PutDirectoryText(DirectoryBuffer, *found);
    ECode = 0;
  }
}

}  // namespace natalgen::dos
