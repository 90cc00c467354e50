// The program's own text files on the Windows file system.
#include "dos/text_file.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "dos/dos_errors.h"
#include "dos/dos_names.h"
#include "dos/dos_path.h"
#include "host/windows/host_errors.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

namespace {

// Opens the file a DOS path names; host_path becomes its Windows path, regular and size
// what it is.
HANDLE OpenHandle(const std::string& dos_path, DWORD access, DWORD creation, std::string& host_path,
                  bool& regular, std::int64_t& size) {
  std::optional<host::WindowsPath> path = host::WindowsPathOf(dos_path);
  if (!path) {
    ThrowFileFailure(FileFailure::kOther, "open", NameText(dos_path),
                     DescribeECode(ECodeOf(kInvalidDrive)));
  }
  host_path = HostPathOf(dos_path);
  const std::wstring api_path = host::ApiPath(*path);
  const DWORD attributes = GetFileAttributesW(api_path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ThrowFileFailure(FileFailure::kOther, "open", host_path, std::strerror(EISDIR));
  }
  const HANDLE handle =
      CreateFileW(api_path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    ThrowFileFailure(held ? FileFailure::kHeld : FileFailure::kOther, "open", host_path,
                     host::ReasonOf(error));
  }
  // A device (CON, NUL, COM1) or a pipe under the file's name is no regular file: the
  // caller decides, from that, before it reads anything.
  LARGE_INTEGER length{};
  regular = GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &length);
  size = regular ? length.QuadPart : 0;
  return handle;
}

}  // namespace

struct TextFile::HostState {
  HANDLE handle = INVALID_HANDLE_VALUE;
};

TextFile::TextFile() : host_(std::make_unique<HostState>()) {}

TextFile::~TextFile() {
  if (host_->handle != INVALID_HANDLE_VALUE) CloseHandle(host_->handle);
}

void TextFile::OpenOnHost(const std::string& dos_path, bool appending) {
  // Appending access alone: every write lands at the end, whoever else appends.
  host_->handle =
      appending ? OpenHandle(dos_path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS, host_path_,
                             regular_, size_)
                : OpenHandle(dos_path, GENERIC_READ, OPEN_EXISTING, host_path_, regular_, size_);
}

// With appending access, one write lands at the end as one piece.
// Windows files have no owner whose rights a run could take: any file may name places.
std::string TextFile::PlacesRefusal(const std::string& /*shown*/) const { return {}; }

void TextFile::WriteBytes(const std::string& bytes) {
  DWORD written = 0;
  if (!WriteFile(host_->handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                 nullptr) ||
      written != bytes.size()) {
    ThrowFileFailure(FileFailure::kInputOutput, "write", host_path_,
                     host::ReasonOf(GetLastError()));
  }
}

void TextFile::CloseOnHost() {
  const HANDLE handle = host_->handle;
  host_->handle = INVALID_HANDLE_VALUE;
  if (!CloseHandle(handle)) {
    ThrowFileFailure(FileFailure::kInputOutput, "close", host_path_,
                     host::ReasonOf(GetLastError()));
  }
}

std::size_t TextFile::ReadSome(char* bytes, std::size_t count) {
  DWORD got = 0;
  if (!ReadFile(host_->handle, bytes, static_cast<DWORD>(count), &got, nullptr)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    ThrowFileFailure(FileFailure::kInputOutput, "read", host_path_, host::ReasonOf(GetLastError()));
  }
  return got;
}

}  // namespace natalgen::dos
