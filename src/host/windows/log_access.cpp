// Whether the log could be appended to, asked of the Windows file system: an existing log
// is opened for appending as a run opens it, without writing; a missing one needs its
// directory.
#include "dos/log_access.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "dos/dos_errors.h"
#include "dos/dos_names.h"
#include "dos/dos_path.h"
#include "host/windows/host_errors.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

LogAccess ExamineLogFile(const std::string& dos_path) {
  LogAccess access;
  const std::optional<host::WindowsPath> path = host::WindowsPathOf(dos_path);
  if (!path) {
    access.refusal = "cannot open " + std::string(NameText(dos_path)) + ": " +
                     DescribeECode(ECodeOf(kInvalidDrive));
    return access;
  }
  access.host_path = HostPathOf(dos_path);
  const std::string cannot = "cannot open " + access.host_path + ": ";
  const std::wstring api_path = host::ApiPath(*path);
  const DWORD attributes = GetFileAttributesW(api_path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Only a name whose directory is there can be created.
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) access.refusal = cannot + host::ReasonOf(error);
    return access;
  }
  access.exists = true;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    access.refusal = cannot + std::strerror(EISDIR);
    return access;
  }
  const HANDLE handle = CreateFileW(api_path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    access.refusal = cannot + host::ReasonOf(GetLastError());
    return access;
  }
  const bool regular = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  if (!regular) {
    access.refusal = "cannot use " + access.host_path + ": it is not a regular file";
  }
  return access;
}

}  // namespace natalgen::dos
