/*
 * Prepares what a run needs from Windows at its start: default drive directories, the console with
 * its ending handler, and three usable standard streams.
 */
#include "dos/host_start.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "dos/console.h"
#include "host/windows/console_control.h"
#include "host/windows/wide_text.h"
#include "host/windows/win32_console.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

namespace {

// Drive 0 gets "A:\", drive 2 "C:\", and so on for every slot of the map.
DriveMap SameLetters() {
  DriveMap map;
  for (std::size_t drive = 0; drive < map.directories.size(); ++drive) {
    map.directories[drive] = std::string{static_cast<char>('A' + drive), ':', '\\'};
  }
  return map;
}

constexpr DWORD kStandardHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

bool Missing(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

}  // namespace

DriveDefaults HostDriveDefaults() { return {SameLetters(), SameLetters()}; }

void InstallHostConsole() {
  host::HandleConsoleEndings();
  InstallConsole(host::Win32Console());
}

// Repairs the Win32 handle and the C runtime descriptor separately, since either can be missing
// while the other is there. The result tells only of a missing output handle, noted before NUL
// takes its place.
bool OpenClosedStandardStreams() {
  bool output_was_closed = false;
  for (int descriptor = 0; descriptor < 3; ++descriptor) {
    const DWORD which = kStandardHandles[descriptor];
    if (Missing(GetStdHandle(which))) {
      output_was_closed = output_was_closed || descriptor == 1;
      const HANDLE null_device =
          CreateFileW(L"NUL", descriptor == 0 ? GENERIC_READ : GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
      if (!Missing(null_device)) SetStdHandle(which, null_device);
    }
    // _get_osfhandle answers -2 for a descriptor that has no stream behind it.
    if (_get_osfhandle(descriptor) < 0) {
      // The new descriptor can be the wanted one itself; closing it then would undo the repair.
      // Otherwise it is copied into place and the spare closed.
      const int opened = _open("NUL", descriptor == 0 ? _O_RDONLY : _O_WRONLY);
      if (opened >= 0 && opened != descriptor) {
        _dup2(opened, descriptor);
        _close(opened);
      }
    }
  }
  return output_was_closed;
}

}  // namespace natalgen::dos
