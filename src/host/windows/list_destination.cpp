// How TODAY.BIR would be written at a name, asked of the Windows file system.
#include "dos/list_destination.h"

#include <string>

#include "dos/lock_limit.h"
#include "dos/text_file.h"
#include "host/windows/list_target.h"

namespace natalgen::dos {

ListWay FindListWay(const std::string& dos_path, const std::string& spelling,
                    std::string& host_path, std::string& reason) {
  const host::ListTarget target = host::FindListTarget(dos_path, spelling);
  host_path = target.host_path;
  if (!target.exists) return ListWay::kCreate;
  // What a run meets at its end: a program that holds the list against the swap it needs,
  // and against writing too, keeps it from being written at all.
  const std::wstring path = host::ApiPath(target.path);
  const std::string wait =
      "; a real run would wait up to " + std::to_string(kListLockLimit.count()) + " s for it";
  const bool swap_held = target.in_place_reason.empty() && host::HeldAgainstSwap(path);
  if ((!target.in_place_reason.empty() || swap_held) && host::HeldAgainstWriting(path)) {
    ThrowFileFailure(FileFailure::kCannotCreate, "replace", host_path,
                     std::string(host::kHeldListReason) + wait + " and then fail");
  }
  if (swap_held) {
    reason = "TODAY.BIR is open in another program, which lets it be written but not replaced" +
             wait + " first";
    return ListWay::kWriteInPlace;
  }
  if (target.in_place_reason.empty()) return ListWay::kReplace;
  reason = target.in_place_reason;
  return ListWay::kWriteInPlace;
}

}  // namespace natalgen::dos
