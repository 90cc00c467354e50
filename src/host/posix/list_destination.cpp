// How TODAY.BIR would be written at a name, asked of the POSIX file system.
#include "dos/list_destination.h"

#include "host/posix/list_target.h"

namespace natalgen::dos {

ListWay FindListWay(const std::string& dos_path, const std::string& spelling,
                    std::string& host_path, std::string& reason) {
  const ListTarget target = FindListTarget(dos_path, spelling);
  host_path = target.host_path;
  return ChooseListPlacement(target, reason);
}

}  // namespace natalgen::dos
