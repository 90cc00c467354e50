// Whether TODAY.BIR could be written at a name, asked of the Windows file system.
#include "dos/list_destination.h"

#include "dos/host_paths.h"
#include "dos/text_file.h"
#include "host/windows/list_target.h"

namespace natalgen::dos {

ListDestination ExamineListDestination(const std::string& dos_path, const std::string& spelling) {
  ListDestination destination;
  destination.host_path = HostPathOf(dos_path.substr(0, dos_path.find('\0')));
  try {
    const ListTarget target = FindListTarget(dos_path, spelling);
    destination.host_path = target.host_path;
    // The list is always built beside the old one and swapped for it in one step.
    destination.way = target.exists ? ListWay::kReplace : ListWay::kCreate;
  } catch (const TextFileError& refusal) {
    destination.way = ListWay::kRefused;
    destination.reason = refusal.what();
  }
  return destination;
}

}  // namespace natalgen::dos
