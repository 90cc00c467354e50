#pragma once
// How a run ends when the console asks it to: Ctrl-C and Ctrl-Break end it with status
// 130 and the closing of the console window with 129, as SIGINT and SIGHUP do on POSIX,
// after an unfinished TODAY.BIR is removed and the console handed back; once TODAY.BIR is
// in place such an ending is a success (status 0).

#include <string>

namespace natalgen::host {

// Takes the console's ending events for the rest of the run.
void HandleConsoleEndings();

// The file to remove if the console ends the run; an empty path forgets it.
void RemoveFileOnConsoleEnding(const std::wstring& path);

// What hands the console back (called from the handler's own thread, so it must only
// touch plain saved state); nullptr forgets it.
void RestoreConsoleOnEnding(void (*restore)());

// Held while the file to remove is made and told, and while the console's saved state is
// read or changed: an ending waits for it, so that it sees neither half done.
class ConsoleEndingsHeld {
 public:
  ConsoleEndingsHeld();
  ~ConsoleEndingsHeld();
  ConsoleEndingsHeld(const ConsoleEndingsHeld&) = delete;
  ConsoleEndingsHeld& operator=(const ConsoleEndingsHeld&) = delete;
};

// Held while TODAY.BIR is swapped for the new list, so that an ending waits for the
// swap and then knows whether the list is in place.
class ListSwap {
 public:
  // The new list is in place: the file to remove is forgotten as well.
  void Done();

 private:
  ConsoleEndingsHeld held_;
};

}  // namespace natalgen::host
