// How TODAY.BIR would be written at a name, asked of the Windows file system.
#include "dos/list_destination.h"

#include "host/windows/list_target.h"

namespace natalgen::dos {

ListWay FindListWay(const std::string& dos_path, const std::string& spelling,
                    std::string& host_path, std::string& reason) {
  const host::ListTarget target = host::FindListTarget(dos_path, spelling);
  host_path = target.host_path;
  if (!target.exists) return ListWay::kCreate;
  if (target.in_place_reason.empty()) return ListWay::kReplace;
  reason = target.in_place_reason;
  return ListWay::kWriteInPlace;
}

}  // namespace natalgen::dos
