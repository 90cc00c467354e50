#include "host/windows/list_target.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "dos/dos_names.h"
#include "dos/list_destination.h"
#include "dos/text_file.h"
#include "host/windows/host_errors.h"

namespace natalgen::host {

namespace {

bool IsDirectory(const WindowsPath& path) {
  const DWORD attributes = GetFileAttributesW(ApiPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The path the system gives an open file in the end, links worked out; empty when it
// gives none.
std::wstring FinalPathOf(HANDLE file) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
}

HANDLE OpenForQuestions(const WindowsPath& path) {
  return CreateFileW(ApiPath(path).c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Whether the file at path is reached through a link at its own name: one the system
// tells as a reparse point, or (under Wine, where a Unix symbolic link is no reparse
// point) one whose final path is not in its directory under its name.
bool ReachedThroughLink(const WindowsPath& path, HANDLE file, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
  WindowsPath directory = path;
  directory.components.pop_back();
  const HANDLE opened = OpenForQuestions(directory);
  if (opened == INVALID_HANDLE_VALUE) return false;
  std::wstring expected = FinalPathOf(opened);
  CloseHandle(opened);
  const std::wstring final = FinalPathOf(file);
  if (expected.empty() || final.empty()) return false;
  if (expected.back() != L'\\') expected += L'\\';
  expected += path.components.back();
  return CompareStringOrdinal(final.c_str(), static_cast<int>(final.size()), expected.c_str(),
                              static_cast<int>(expected.size()), TRUE) != CSTR_EQUAL;
}

// Why the existing list at path is written over in place: replacing a link would put the
// list in place of the link and leave (or, under Wine, remove) the file it leads to, and
// replacing one of several names would leave the others with the old list. Empty when it
// is replaced.
std::string InPlaceReason(const WindowsPath& path, const std::string& host_path) {
  const HANDLE file = OpenForQuestions(path);
  if (file == INVALID_HANDLE_VALUE) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create", host_path,
                          ReasonOf(GetLastError()));
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  const DWORD error = GetLastError();
  const bool link = known && ReachedThroughLink(path, file, information.dwFileAttributes);
  CloseHandle(file);
  if (!known) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create", host_path, ReasonOf(error));
  }
  if (link) return "it is a link";
  if (information.nNumberOfLinks > 1) {
    return "it has " + std::to_string(information.nNumberOfLinks) + " names (hard links)";
  }
  return {};
}

// Whether opening path for access, every sharing allowed, fails because another program
// holds it without sharing that access.
bool HeldAgainst(const std::wstring& path, DWORD access) {
  const HANDLE probe =
      CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    return false;
  }
  const DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

}  // namespace

bool HeldAgainstSwap(const std::wstring& path) { return HeldAgainst(path, DELETE); }

bool HeldAgainstWriting(const std::wstring& path) { return HeldAgainst(path, GENERIC_WRITE); }

ListTarget FindListTarget(const std::string& dos_path, const std::string& spelling) {
  const std::string& typed = spelling.empty() ? dos_path : spelling;
  dos::RefuseNulInListName(dos_path, typed);
  std::optional<WindowsPath> path = WindowsPathOf(dos_path);
  if (!path || path->components.empty()) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create", typed, "no such drive");
  }
  ListTarget target{*path, dos::HostPathOf(typed), false, 0, 0, {}};

  WindowsPath directory = target.path;
  directory.components.pop_back();
  if (!IsDirectory(directory)) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create", target.host_path,
                          ReasonOf(ERROR_PATH_NOT_FOUND));
  }
  // An existing list that may not be written is not replaced: the run fails before any
  // record is read.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(ApiPath(target.path).c_str(), GetFileExInfoStandard, &data)) {
    return target;
  }
  const DWORD attributes = data.dwFileAttributes;
  target.exists = true;
  target.kept_attributes = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  target.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                          data.nFileSizeLow);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create", target.host_path,
                          std::strerror(EISDIR));
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create", target.host_path,
                          "it is read-only (its read-only attribute is set)");
  }
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create", target.host_path,
                          "not a regular file");
  }
  // Windows answers to any case, but the replacing calls name the list as they are told:
  // the existing list's own spelling keeps the name the board's other programs know.
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(ApiPath(target.path).c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    target.path.components.back() = found.cFileName;
  }
  target.in_place_reason = InPlaceReason(target.path, target.host_path);
  return target;
}

}  // namespace natalgen::host
