#include "host/windows/windows_paths.h"

#include <windows.h>

#include <algorithm>

#include "dos/drive_map.h"
#include "dos/host_paths.h"
#include "host/windows/wide_text.h"

namespace natalgen::dos {

namespace {

// Beyond this the plain form of a path is refused by the file functions.
constexpr std::size_t kLongestPlainPath = 259;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

void AddComponents(std::wstring_view text, WindowsPath& path) {
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = begin;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    const std::wstring_view component = text.substr(begin, end - begin);
    if (component == L"..") {
      if (!path.components.empty()) path.components.pop_back();
    } else if (!component.empty() && component != L".") {
      path.components.emplace_back(component);
    }
    begin = end + 1;
  }
}

std::optional<WindowsPath> DriveRoot(int drive) {
  if (drive < 0 || drive >= 26) return std::nullopt;
  const std::optional<std::string>& directory =
      ActiveDriveMap().directories[static_cast<std::size_t>(drive)];
  if (!directory) return std::nullopt;
  return ParseWindowsPath(WideFromUtf8(*directory));
}

// The part of path below root, when root holds it.
std::optional<std::vector<std::wstring>> PartBelow(const WindowsPath& path,
                                                   const WindowsPath& root) {
  if (!SameName(path.root, root.root) || root.components.size() > path.components.size()) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < root.components.size(); ++i) {
    if (!SameName(path.components[i], root.components[i])) return std::nullopt;
  }
  return std::vector<std::wstring>(
      path.components.begin() + static_cast<std::ptrdiff_t>(root.components.size()),
      path.components.end());
}

// The current directory of a drive: the process's own when the drive holds it, as DOS
// keeps one per drive; the drive's root otherwise.
std::optional<WindowsPath> DriveCurrentDirectory(int drive) {
  std::optional<WindowsPath> root = DriveRoot(drive);
  if (!root) return std::nullopt;
  std::optional<WindowsPath> current = CurrentWindowsDirectory();
  if (current && PartBelow(*current, *root)) return current;
  return root;
}

std::optional<WindowsPath> StartOf(const PathParts& parts) {
  switch (parts.start) {
    case PathStart::kDriveRoot:
      return DriveRoot(parts.drive);
    case PathStart::kDriveCurrent:
      return DriveCurrentDirectory(parts.drive);
    case PathStart::kHostRoot:  // a leading "/" is only a separator here, as on DOS
    case PathStart::kCurrentDriveRoot: {
      std::optional<WindowsPath> current = CurrentWindowsDirectory();
      if (!current) return std::nullopt;
      std::optional<DosLocation> location = LocateWindowsDirectory(*current);
      if (!location) return WindowsPath{current->root, {}};
      return DriveRoot(location->drive);
    }
    case PathStart::kCurrentDirectory:
      return CurrentWindowsDirectory();
  }
  return std::nullopt;
}

// How far ".." may climb from a directory: as on DOS, to the root of its drive.
std::size_t ClimbRoom(const WindowsPath& start) {
  std::optional<DosLocation> location = LocateWindowsDirectory(start);
  return location ? location->rest.size() : start.components.size();
}

}  // namespace

std::optional<WindowsPath> ParseWindowsPath(std::wstring_view text) {
  WindowsPath path;
  if (text.size() >= 2 && IsLetter(text[0]) && text[1] == L':' &&
      (text.size() == 2 || IsSeparator(text[2]))) {
    path.root = {static_cast<wchar_t>(text[0] & ~0x20), L':'};
    text.remove_prefix(std::min<std::size_t>(text.size(), 3));
  } else if (text.size() > 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
    // \\server\share: both are part of the root.
    std::size_t end = 2;
    for (int part = 0; part < 2; ++part) {
      const std::size_t begin = end;
      while (end < text.size() && !IsSeparator(text[end])) ++end;
      if (end == begin) return std::nullopt;
      if (part == 0 && end < text.size()) ++end;
    }
    path.root = L"\\\\" + std::wstring(text.substr(2, end - 2));
    std::replace(path.root.begin(), path.root.end(), L'/', L'\\');
    text.remove_prefix(end);
  } else {
    return std::nullopt;
  }
  AddComponents(text, path);
  return path;
}

std::wstring JoinWindowsPath(const WindowsPath& path) {
  std::wstring text = path.root;
  for (const std::wstring& component : path.components) text += L'\\' + component;
  if (path.components.empty()) text += L'\\';
  return text;
}

std::wstring ApiPath(const WindowsPath& path) {
  std::wstring text = JoinWindowsPath(path);
  if (text.size() <= kLongestPlainPath) return text;
  if (text.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + text.substr(2);
  return L"\\\\?\\" + text;
}

std::optional<WindowsPath> CurrentWindowsDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(length);
  }
  if (buffer.starts_with(L"\\\\?\\UNC\\")) {
    buffer = L"\\\\" + buffer.substr(8);
  } else if (buffer.starts_with(L"\\\\?\\")) {
    buffer = buffer.substr(4);
  }
  return ParseWindowsPath(buffer);
}

std::optional<PathComponents> DosPartBelow(const WindowsPath& path, int drive) {
  std::optional<WindowsPath> root = DriveRoot(drive);
  if (!root) return std::nullopt;
  std::optional<std::vector<std::wstring>> rest = PartBelow(path, *root);
  if (!rest) return std::nullopt;
  PathComponents components;
  for (const std::wstring& component : *rest) components.push_back(Cp437FromWide(component));
  return components;
}

std::optional<DosLocation> LocateWindowsDirectory(const WindowsPath& directory) {
  std::optional<DosLocation> best;
  for (int drive = 0; drive < 26; ++drive) {
    std::optional<PathComponents> rest = DosPartBelow(directory, drive);
    if (rest && (!best || rest->size() < best->rest.size())) best = DosLocation{drive, *rest};
  }
  return best;
}

std::optional<WindowsPath> WindowsPathOf(const PathParts& parts) {
  std::optional<WindowsPath> path = StartOf(parts);
  if (!path) return std::nullopt;
  const bool relative =
      parts.start == PathStart::kDriveCurrent || parts.start == PathStart::kCurrentDirectory;
  if (relative && parts.parents > 0) {
    const std::size_t climb = std::min(static_cast<std::size_t>(parts.parents), ClimbRoom(*path));
    path->components.resize(path->components.size() - climb);
  }
  for (const std::string& component : parts.components) {
    path->components.push_back(WideFromCp437(component));
  }
  return path;
}

std::optional<WindowsPath> WindowsPathOf(const std::string& dos_path) {
  return WindowsPathOf(ParseDosPath(dos_path));
}

// The path with each component that exists in the spelling the directory gives it; the
// rest as given.
WindowsPath AsSpelledOnDisk(const WindowsPath& path) {
  WindowsPath spelled{path.root, {}};
  for (const std::wstring& component : path.components) {
    spelled.components.push_back(component);
    if (component.find_first_of(L"?*") != std::wstring::npos) continue;
    WIN32_FIND_DATAW entry{};
    const HANDLE found = FindFirstFileW(ApiPath(spelled).c_str(), &entry);
    if (found == INVALID_HANDLE_VALUE) continue;
    FindClose(found);
    if (SameName(entry.cFileName, component)) spelled.components.back() = entry.cFileName;
  }
  return spelled;
}

std::string HostPathOf(const std::string& dos_path) {
  std::optional<WindowsPath> path = WindowsPathOf(dos_path);
  return path ? Utf8FromWide(JoinWindowsPath(AsSpelledOnDisk(*path))) : std::string();
}

}  // namespace natalgen::dos
