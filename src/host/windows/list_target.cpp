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

}  // namespace

ListTarget FindListTarget(const std::string& dos_path, const std::string& spelling) {
  const std::string& typed = spelling.empty() ? dos_path : spelling;
  dos::RefuseNulInListName(dos_path, typed);
  std::optional<WindowsPath> path = WindowsPathOf(dos_path);
  if (!path || path->components.empty()) {
    dos::ThrowFileFailure(dos::FileFailure::kCannotCreate, "create", typed, "no such drive");
  }
  ListTarget target{*path, dos::HostPathOf(typed), false, 0, 0};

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
  return target;
}

}  // namespace natalgen::host
