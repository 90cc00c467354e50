/*
 * Takes absolute Windows paths apart into a root and components, and puts them back together.
 * ParseWindowsPath drops the long-form prefix, so both spellings parse to the same value, and
 * ApiPath adds it again by length alone. The current directory goes through the same parser, while
 * DOS paths are resolved by the DOS name rules and then widened from UTF-8.
 */
#include "host/windows/windows_paths.h"

#include <windows.h>

#include <algorithm>

#include "dos/dos_names.h"
#include "dos/dos_path.h"
#include "host/windows/wide_text.h"

namespace natalgen::host {

namespace {

// Beyond this the plain form of a path is refused by the file functions.
constexpr std::size_t kLongestPlainPath = 259;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::optional<WindowsPath> ParseWindowsPath(std::wstring_view text) {
  // The long form names the same path: "\\?\C:\DIR" is C:\DIR and "\\?\UNC\server\share"
  // \\server\share, never a share of a server called "?". ApiPath gives the form back where
  // a path needs it.
  constexpr std::wstring_view kLong = L"\\\\?\\";
  constexpr std::wstring_view kLongUnc = L"\\\\?\\UNC\\";
  std::wstring unc;
  if (text.size() >= kLongUnc.size() &&
      CompareStringOrdinal(text.data(), static_cast<int>(kLongUnc.size()), kLongUnc.data(),
                           static_cast<int>(kLongUnc.size()), TRUE) == CSTR_EQUAL) {
    unc = L"\\\\" + std::wstring(text.substr(kLongUnc.size()));
    // From here text views unc, which is why unc is declared outside this block: it must live
    // until the components are taken.
    text = unc;
  } else if (text.starts_with(kLong)) {
    text.remove_prefix(kLong.size());
    if (!dos::StartsWithDrive(text)) return std::nullopt;
  }
  WindowsPath path;
  // "C:DIR" is relative to the drive's current directory, so it matches neither branch and gives
  // none.
  if (dos::StartsWithDrive(text) && (text.size() == 2 || IsSeparator(text[2]))) {
    // Clearing bit 0x20 makes the drive letter upper case: 'c' (0x63) becomes 'C' (0x43).
    path.root = {static_cast<wchar_t>(text[0] & ~0x20), L':'};
    text.remove_prefix(std::min<std::size_t>(text.size(), 3));
  } else if (text.size() > 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
    // \\server\share: both are part of the root.
    std::size_t end = 2;
    // For \\srv\share\DIR the first pass stops at 5 and steps over the separator to 6, and the
    // second stops at 11; \\srv alone leaves the second part empty and gives none.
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
  dos::AddPathComponents(text, std::wstring_view(L"\\/"), path.components, nullptr);
  return path;
}

std::wstring JoinWindowsPath(const WindowsPath& path) {
  std::wstring text = path.root;
  for (const std::wstring& component : path.components) text += L'\\' + component;
  // A bare "C:" would mean the drive's current directory, so a root alone needs its backslash.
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
    // On success the length leaves out the terminating null and is below the buffer size;
    // otherwise it is the size needed, null included, and the loop tries again.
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

dos::HostPath HostPathOfWindows(const WindowsPath& path) {
  dos::HostPath host{Utf8FromWide(path.root), {}};
  for (const std::wstring& component : path.components) {
    host.components.push_back(Utf8FromWide(component));
  }
  return host;
}

WindowsPath WindowsPathOfHost(const dos::HostPath& path) {
  WindowsPath windows{WideFromUtf8(path.root), {}};
  for (const std::string& component : path.components) {
    windows.components.push_back(WideFromUtf8(component));
  }
  return windows;
}

std::optional<WindowsPath> WindowsPathOf(const std::string& dos_path) {
  std::optional<dos::HostPath> path = dos::ResolveDosPath(dos_path);
  if (!path) return std::nullopt;
  return WindowsPathOfHost(*path);
}

}  // namespace natalgen::host
