// How TODAY.BIR would be written at a name, asked of the Windows file system.
#include "dos/list_destination.h"

#include "host/windows/list_target.h"

namespace natalgen::dos {

ListWay FindListWay(const std::string& dos_path, const std::string& spelling,
                    std::string& host_path, std::string& /*reason*/) {
  const host::ListTarget target = host::FindListTarget(dos_path, spelling);
  host_path = target.host_path;
  // The list is always built beside the old one and swapped for it in one step.
  return target.exists ? ListWay::kReplace : ListWay::kCreate;
}

}  // namespace natalgen::dos
