// TODAY.BIR replaced only when complete, on the Windows file system.
#include "dos/replacement_file.h"

#include <windows.h>

#include "dos/dos_names.h"
#include "dos/text_file.h"
#include "host/windows/console_control.h"
#include "host/windows/host_errors.h"
#include "host/windows/list_target.h"
#include "host/windows/wide_text.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

namespace {

constexpr int kNameTries = 100;

// A new file beside the target, named after it, that nobody else has.
HANDLE CreateTemporary(const WindowsPath& target, std::wstring& temporary) {
  WindowsPath candidate = target;
  const std::wstring name = L"." + target.components.back() + L".";
  unsigned long seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    seed = seed * 1103515245u + 12345u;
    wchar_t suffix[8];
    for (int i = 0; i < 6; ++i) suffix[i] = L"0123456789ABCDEF"[(seed >> (4 * i)) & 15];
    suffix[6] = L'\0';
    candidate.components.back() = name + suffix;
    temporary = ApiPath(candidate);
    const HANDLE handle =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

struct ReplacementFile::HostState {
  HANDLE handle = INVALID_HANDLE_VALUE;  // the list as it is built
  std::wstring temporary;                // the temporary file's full path, while it has one
  std::wstring target;                   // the list's full path
};

ReplacementFile::ReplacementFile() : host_(std::make_unique<HostState>()) {}

ReplacementFile::~ReplacementFile() { Abandon(); }

bool ReplacementFile::IsOpen() const { return host_->handle != INVALID_HANDLE_VALUE; }

void ReplacementFile::BeginOnHost(const std::string& dos_path, const std::string& spelling) {
  const ListTarget target = FindListTarget(dos_path, spelling);
  host_path_ = target.host_path;
  replaced_size_ = target.size;

  const HANDLE handle = CreateTemporary(target.path, host_->temporary);
  if (handle == INVALID_HANDLE_VALUE) {
    const unsigned long error = GetLastError();
    host_->temporary.clear();
    ThrowFileFailure(FileFailure::kCannotCreate, "create", host_path_, ReasonOf(error));
  }
  host_->handle = handle;
  host_->target = ApiPath(target.path);
  // A run ended from the console (Ctrl-C, the window closed) leaves no temporary file.
  RemoveFileOnConsoleEnding(host_->temporary);
}

void ReplacementFile::WriteOnHost(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD count = 0;
    if (!WriteFile(host_->handle, bytes.data(), static_cast<DWORD>(bytes.size()), &count,
                   nullptr)) {
      ThrowFileFailure(FileFailure::kInputOutput, "write", host_path_, ReasonOf(GetLastError()));
    }
    bytes.remove_prefix(count);
  }
}

void ReplacementFile::CommitOnHost() {
  if (!FlushFileBuffers(host_->handle)) {
    ThrowFileFailure(FileFailure::kInputOutput, "write", host_path_, ReasonOf(GetLastError()));
  }
  const HANDLE handle = host_->handle;
  host_->handle = INVALID_HANDLE_VALUE;
  if (!CloseHandle(handle)) {
    ThrowFileFailure(FileFailure::kInputOutput, "write", host_path_, ReasonOf(GetLastError()));
  }

  // Both names in full: the replacing call refuses relative ones.
  const std::wstring& temporary = host_->temporary;
  const std::wstring& target = host_->target;
  ListSwap swap;
  // An existing list keeps its identity, attributes and security; a new one is moved in.
  bool replaced = ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
  if (!replaced && GetLastError() == ERROR_FILE_NOT_FOUND) {
    replaced = MoveFileExW(temporary.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  if (!replaced) {
    ThrowFileFailure(FileFailure::kCannotCreate, "replace", host_path_, ReasonOf(GetLastError()));
  }
  swap.Done();
  host_->temporary.clear();
}

std::string ReplacementFile::AbandonOnHost() {
  if (host_->handle != INVALID_HANDLE_VALUE) {
    CloseHandle(host_->handle);
    host_->handle = INVALID_HANDLE_VALUE;
  }
  if (!host_->temporary.empty()) {
    DeleteFileW(host_->temporary.c_str());
    RemoveFileOnConsoleEnding(L"");
    host_->temporary.clear();
  }
  return {};
}

}  // namespace natalgen::dos
