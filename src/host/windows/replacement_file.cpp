// TODAY.BIR replaced only when complete, on the Windows file system.
#include "dos/replacement_file.h"

#include <windows.h>

#include <chrono>

#include "dos/lock_limit.h"
#include "dos/text_file.h"
#include "host/windows/console_control.h"
#include "host/windows/handle_io.h"
#include "host/windows/host_errors.h"
#include "host/windows/list_folder_lock.h"
#include "host/windows/list_in_place.h"
#include "host/windows/list_target.h"
#include "host/windows/list_temporary.h"
#include "host/windows/replace_call.h"
#include "host/windows/wide_text.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

namespace {

// Between two tries of a list that another program holds; short against the limit.
constexpr DWORD kHeldPauseMilliseconds = 50;
// A new list that the system could not name after it took the old one away: antivirus
// and indexers let go of a fresh file soon.
constexpr int kMoveTries = 5;
constexpr DWORD kMovePauseMilliseconds = 200;

// Whether a swap failed because another program holds the old list; a refusal of access
// may be that or the list's own permissions.
bool HeldError(DWORD error, const std::wstring& target) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
      return true;
    case ERROR_ACCESS_DENIED:
      return host::HeldAgainstSwap(target);
    default:
      return false;
  }
}

DWORD MoveOver(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : GetLastError();
}

}  // namespace

struct ReplacementFile::HostState {
  // Under the console's lock: the temporary file unmarked, closed and swapped for the list.
  // 0 once the list is in place; else the error, with the temporary open and marked again.
  DWORD Swap(const std::string& host_path);
  // The finished list written over the old one; false, with nothing changed, while another
  // program holds it without sharing writing.
  bool WriteInPlace(const std::string& host_path);
  // After the system took the old list away and left the new one under its own name: the
  // new one moved to the list's name. Throws TextFileError, keeping the temporary file and
  // naming it, when it cannot be.
  void MoveAfterLoss(const std::string& host_path);

  HANDLE handle = INVALID_HANDLE_VALUE;  // the list as it is built
  host::WindowsPath temporary_path;
  std::wstring temporary;  // its full path, while it has one
  host::WindowsPath target_path;
  std::wstring target;    // the list's full path
  bool in_place = false;  // a link or a file of several names: never replaced
};

ReplacementFile::ReplacementFile() : host_(std::make_unique<HostState>()) {}

ReplacementFile::~ReplacementFile() { Abandon(); }

bool ReplacementFile::IsOpen() const { return host_->handle != INVALID_HANDLE_VALUE; }

void ReplacementFile::BeginOnHost(const std::string& dos_path, const std::string& spelling) {
  const host::ListTarget target = host::FindListTarget(dos_path, spelling);
  host_path_ = target.host_path;
  replaced_size_ = target.size;
  host::RemoveStaleTemporaries(target.path);

  HostState& host = *host_;
  // A run ended from the console (Ctrl-C, the window closed) leaves no temporary file: it
  // comes no sooner than the file is told to it.
  host::ConsoleEndingsHeld held;
  // The old list's Hidden and System attributes from the start: the swap under Wine keeps
  // only the new file's.
  const HANDLE handle =
      host::CreateListTemporary(target.path, target.kept_attributes, host.temporary_path);
  if (handle == INVALID_HANDLE_VALUE) {
    ThrowFileFailure(FileFailure::kCannotCreate, "create", host_path_,
                     host::ReasonOf(GetLastError()));
  }
  host.handle = handle;
  host.temporary = host::ApiPath(host.temporary_path);
  host.target_path = target.path;
  host.target = ApiPath(target.path);
  host.in_place = !target.in_place_reason.empty();
  host::RemoveFileOnConsoleEnding(host.temporary);
}

void ReplacementFile::WriteOnHost(std::string_view bytes) {
  host::WriteAll(host_->handle, bytes, host_path_);
}

void ReplacementFile::CommitOnHost() {
  HostState& host = *host_;
  if (!FlushFileBuffers(host.handle)) {
    ThrowFileFailure(FileFailure::kInputOutput, "write", host_path_,
                     host::ReasonOf(GetLastError()));
  }
  // Another program that has the list open without delete sharing keeps it from being
  // swapped: the run waits for it as for a lock on POSIX, then writes over it in place
  // where that program shares writing. A list that is never replaced waits only for a
  // program that shares no writing.
  const auto deadline = std::chrono::steady_clock::now() + kListLockLimit;
  bool waited = false;
  const auto got = [&] {
    if (waited && held_notice_) held_notice_(false);
  };
  for (;;) {
    if (host.in_place) {
      if (host.WriteInPlace(host_path_)) return got();
    } else if (!host::HeldAgainstSwap(host.target)) {
      const DWORD error = host.Swap(host_path_);
      if (error == 0) return got();
      if (!HeldError(error, host.target)) {
        ThrowFileFailure(FileFailure::kCannotCreate, "replace", host_path_, host::ReasonOf(error));
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    if (!waited && held_notice_) held_notice_(true);
    waited = true;
    Sleep(kHeldPauseMilliseconds);
  }
  if (host.in_place || !host.WriteInPlace(host_path_)) {
    ThrowFileFailure(FileFailure::kCannotCreate, "replace", host_path_, host::kHeldListReason);
  }
}

bool ReplacementFile::HostState::WriteInPlace(const std::string& host_path) {
  // A Ctrl-C waits for the whole list rather than leave it part old, part new.
  host::ListSwap swap;
  if (!host::WriteListInPlace(target_path, handle, host_path)) return false;
  swap.Done();
  return true;
}

DWORD ReplacementFile::HostState::Swap(const std::string& host_path) {
  // From the cleared mark to the swap the temporary is neither held nor marked: no other
  // run's sweep may take it for a stale one meanwhile. Taken before the console's endings
  // are held, so that a Ctrl-C does not wait for the turn.
  const host::ListFolderLock turn(temporary_path);
  if (!turn.Held()) return ERROR_SHARING_VIOLATION;
  host::ListSwap swap;
  // Closed already where it could not be opened again after a swap that did not happen.
  if (handle != INVALID_HANDLE_VALUE) {
    if (const DWORD error = host::MarkForDeletion(handle, false)) return error;
    const HANDLE closing = handle;
    handle = INVALID_HANDLE_VALUE;
    if (!CloseHandle(closing)) {
      ThrowFileFailure(FileFailure::kInputOutput, "write", host_path,
                       host::ReasonOf(GetLastError()));
    }
  }
  // Both names in full: the replacing call refuses relative ones. An existing list keeps
  // its identity, attributes and security; a new one is moved in.
  DWORD error =
      host::ReplaceList(target.c_str(), temporary.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS)
          ? 0
          : GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) error = MoveOver(temporary, target);
  if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
    MoveAfterLoss(host_path);
    error = 0;
  }
  if (error == 0) {
    swap.Done();
    temporary.clear();
    return 0;
  }
  handle = host::ReopenListTemporary(temporary_path);
  return handle != INVALID_HANDLE_VALUE ? error : GetLastError();
}

void ReplacementFile::HostState::MoveAfterLoss(const std::string& host_path) {
  DWORD error = 0;
  for (int attempt = 0; attempt < kMoveTries; ++attempt) {
    if (attempt > 0) Sleep(kMovePauseMilliseconds);
    error = MoveOver(temporary, target);
    if (error == 0) return;
  }
  // The new list is then the only one there is: it stays, under a name that no sweep of
  // stale temporaries takes (the temporary's own without its leading dot) where it can
  // have one.
  host::WindowsPath kept = temporary_path;
  kept.components.back().erase(0, 1);
  if (!MoveFileExW(temporary.c_str(), host::ApiPath(kept).c_str(), MOVEFILE_WRITE_THROUGH)) {
    kept = temporary_path;
  }
  temporary.clear();
  host::RemoveFileOnConsoleEnding({});
  ThrowFileFailure(FileFailure::kCannotCreate, "replace", host_path,
                   "the old list was taken away, but the new one could not be moved to its name (" +
                       host::ReasonOf(error) + "); it is kept as " +
                       host::Utf8FromWide(host::JoinWindowsPath(kept)));
}

std::string ReplacementFile::AbandonOnHost() {
  if (host_->handle != INVALID_HANDLE_VALUE) {
    CloseHandle(host_->handle);
    host_->handle = INVALID_HANDLE_VALUE;
  }
  if (!host_->temporary.empty()) {
    DeleteFileW(host_->temporary.c_str());
    host::RemoveFileOnConsoleEnding({});
    host_->temporary.clear();
  }
  return {};
}

}  // namespace natalgen::dos
