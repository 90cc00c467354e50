#include "dos/host_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "dos/console.h"
#include "dos/dos_path.h"
#include "host/posix/terminal_console.h"

namespace natalgen::dos {

namespace {

constexpr int kDriveC = 2;
constexpr int kDriveZ = 25;

// Every drive of a POSIX host is a host directory as an emulator shows one.
DriveMap RootOn(std::initializer_list<int> drives) {
  DriveMap map;
  for (int drive : drives) map.directories[static_cast<std::size_t>(drive)].emplace(1, '/');
  map.emulated.fill(true);
  return map;
}

// True when the descriptor was closed.
bool OpenIfClosed(int descriptor) {
  if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) return false;
  // The lowest free descriptor is this one, the ones below it being open already.
  const int opened = open("/dev/null", O_RDWR);
  if (opened >= 0 && opened != descriptor) {
    dup2(opened, descriptor);
    close(opened);
  }
  return true;
}

}  // namespace

DriveDefaults HostDriveDefaults() { return {RootOn({kDriveC, kDriveZ}), RootOn({kDriveZ})}; }

void InstallHostConsole() { InstallConsole(host::TerminalConsole()); }

bool OpenClosedStandardStreams() {
  OpenIfClosed(STDIN_FILENO);
  const bool output_was_closed = OpenIfClosed(STDOUT_FILENO);
  OpenIfClosed(STDERR_FILENO);
  return output_was_closed;
}

}  // namespace natalgen::dos
