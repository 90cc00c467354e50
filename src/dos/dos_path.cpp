/*
 * Turns DOS and host path texts into a start and a list of components, and such lists back into
 * text. Both parsers must settle the start before they call AddComponents, which reads it to
 * decide whether a surplus ".." is counted in parents or dropped at a root.
 */
#include "dos/dos_path.h"

#include <algorithm>

namespace natalgen::dos {

namespace {

// Clearing bit 0x20 makes a small letter a capital, so 'c' and 'C' both give 2; callers check with
// StartsWithDrive first, since other characters give no drive index.
int DriveIndexOf(char letter) { return (letter & ~0x20) - 'A'; }

bool StartsRelative(PathStart start) {
  return start == PathStart::kDriveCurrent || start == PathStart::kCurrentDirectory;
}

void AddComponents(std::string_view text, std::string_view separators, PathParts& parts) {
  const auto separator_count = std::count_if(text.begin(), text.end(), [&](char c) {
    return separators.find(c) != std::string_view::npos;
  });
  // Text with n separators has at most n + 1 parts, so "A\B\C" reserves three places and the
  // vector grows at most once.
  parts.components.reserve(parts.components.size() + static_cast<std::size_t>(separator_count) + 1);
  parts.closing_separator = AddPathComponents(
      text, separators, parts.components, StartsRelative(parts.start) ? &parts.parents : nullptr);
}

}  // namespace

std::string_view NameText(std::string_view name) { return name.substr(0, name.find('\0')); }

PathParts ParseDosPath(std::string_view text) {
  text = NameText(text);
  PathParts parts;
  auto is_separator = [](char c) { return c == '\\' || c == '/'; };
  // This test comes before the general separator test below, so "/srv" starts at the host's root
  // while "\srv" starts at the current drive's.
  if (!text.empty() && text.front() == '/') {
    parts.start = PathStart::kHostRoot;
  } else if (StartsWithDrive(text)) {
    parts.drive = DriveIndexOf(text[0]);
    // The drive goes before the split, or "C:" would become a component; "C:" alone leaves empty
    // text and counts as the drive's current directory.
    text.remove_prefix(2);
    parts.start = !text.empty() && is_separator(text.front()) ? PathStart::kDriveRoot
                                                              : PathStart::kDriveCurrent;
  } else if (!text.empty() && is_separator(text.front())) {
    parts.start = PathStart::kCurrentDriveRoot;
  }
  AddComponents(text, "\\/", parts);
  return parts;
}

PathParts ParseHostPath(std::string_view text) {
  PathParts parts;
  if (!text.empty() && text.front() == '/') parts.start = PathStart::kHostRoot;
  AddComponents(text, "/", parts);
  return parts;
}

std::string JoinHostPath(const PathComponents& components) {
  if (components.empty()) return "/";
  std::size_t length = 0;
  for (const std::string& component : components) length += 1 + component.size();
  std::string path;
  path.reserve(length);
  for (const std::string& component : components) {
    path += '/';
    path += component;
  }
  return path;
}

std::string JoinDosComponents(const PathComponents& components) {
  std::string text;
  for (const std::string& component : components) {
    if (!text.empty()) text += '\\';
    text += component;
  }
  return text;
}

std::string DosDirectoryText(const DosLocation& location, bool closing_separator) {
  std::string text{static_cast<char>('A' + location.drive), ':', '\\'};
  text += JoinDosComponents(location.rest);
  // The root already ends in "\", so a closing one is added only behind a component.
  if (closing_separator && !location.rest.empty()) text += '\\';
  return text;
}

void PutDirectoryText(std::string& buffer, std::string_view text) {
  // The buffer never shrinks: a longer one keeps its length and whatever stands behind the NUL.
  if (buffer.size() < text.size() + 1) buffer.resize(text.size() + 1, ' ');
  std::copy(text.begin(), text.end(), buffer.begin());
  buffer[text.size()] = '\0';
}

}  // namespace natalgen::dos
