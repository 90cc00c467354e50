/*
 * Words a failed DOS call for the user, with the host path beside the DOS name.
 */
#include "run/ecode_failure.h"

#include "dos/host_paths.h"
#include "screen/error_screens.h"

namespace natalgen {

std::string NameWithHostPath(const std::string& dosPath) {
  // A name already closed by a NUL for a DOS call is accepted too.
  const std::string name = dosPath.substr(0, dosPath.find('\0'));
  const std::string host = dos::HostPathOf(name);
  if (host.empty() || host == name) return name;
  return name + " (" + host + ")";
}

[[noreturn]] void ReportECodeFailure(ProgramState& s, const std::string& failure) {
  s.ExitReason =
      failure + ": " + dos::DescribeECode(s.ECode) + " (ECode " + std::to_string(s.ECode) + ")";
  ReportECodeError(s);
}

}  // namespace natalgen
