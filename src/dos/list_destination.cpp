// Whether TODAY.BIR could be written at a name: the host finds the file and the way, a
// refusal becomes the reason a run would give.
#include "dos/list_destination.h"

#include "dos/dos_names.h"
#include "dos/text_file.h"

namespace natalgen::dos {

ListDestination ExamineListDestination(const std::string& dos_path, const std::string& spelling) {
  ListDestination destination;
  destination.host_path = HostPathOf(dos_path.substr(0, dos_path.find('\0')));
  try {
    destination.way = FindListWay(dos_path, spelling, destination.host_path, destination.reason);
  } catch (const TextFileError& refusal) {
    destination.way = ListWay::kRefused;
    destination.reason = refusal.what();
  }
  return destination;
}

void RefuseNulInListName(const std::string& dos_path, const std::string& typed) {
  const std::size_t nul = dos_path.find('\0');
  if (nul == std::string::npos || nul + 1 == dos_path.size()) return;
  ThrowFileFailure(FileFailure::kCannotCreate, "create", typed.substr(0, typed.find('\0')) + "...",
                   "a NUL byte in the name");
}

}  // namespace natalgen::dos
