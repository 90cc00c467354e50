// How TODAY.BIR would be written at a name, asked of the POSIX file system.
#include "dos/list_destination.h"

#include "host/posix/list_lock.h"
#include "host/posix/list_target.h"

namespace natalgen::dos {

ListWay FindListWay(const std::string& dos_path, const std::string& spelling,
                    std::string& host_path, std::string& reason) {
  ListWay way = ListWay::kRefused;
  host::WhileTargetChanges([&] {
    const host::ListTarget target = host::FindListTarget(dos_path, spelling);
    host_path = target.host_path;
    way = host::ChooseListPlacement(target, reason);
    // Only a list written over in place waits for its lock; the question does not.
    if (way == ListWay::kWriteInPlace)
      host::RefuseLockedList(target.directory.get(), target.name, host_path);
  });
  return way;
}

}  // namespace natalgen::dos
