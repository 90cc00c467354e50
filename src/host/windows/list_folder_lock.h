#pragma once
// The turn of one run at the temporary files in a list's folder, among all the runs on the
// machine: a named mutex of the folder's identity. A run holds it while it sweeps the stale
// temporaries away and while its own one is neither marked for deletion nor held open (from
// the cleared mark to the swap), so that no sweep takes a live run's list for a stale one.
// A run that ends while it holds the turn gives it up with its process.

#include <windows.h>

#include "host/windows/windows_paths.h"

namespace natalgen::host {

class ListFolderLock {
 public:
  // Waits for the turn in the folder of the list at target, at most the lock limit.
  explicit ListFolderLock(const WindowsPath& target);
  ~ListFolderLock();
  ListFolderLock(const ListFolderLock&) = delete;
  ListFolderLock& operator=(const ListFolderLock&) = delete;

  // False when the turn did not come within the limit (or no mutex could be made).
  bool Held() const { return held_; }

 private:
  HANDLE mutex_ = nullptr;
  bool held_ = false;
};

}  // namespace natalgen::host
