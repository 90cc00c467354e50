#pragma once
// The program's entry: from the command-line arguments to the exit status, on the host
// that main() chooses.

#include <string>
#include <vector>

#include "dos/drive_map.h"

namespace natalgen {

// What a host brings to a run: the drives it supplies, its console, and a way to keep the
// run's files off closed standard descriptors.
struct Host {
  dos::DriveDefaults drives;
  void (*install_console)();
  bool (*open_closed_standard_descriptors)();  // true when standard output was closed
};

// arguments are the words after the program's name.
int NatalgenMain(const std::vector<std::string>& arguments, const Host& host);

}  // namespace natalgen
