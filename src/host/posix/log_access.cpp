// Whether the log could be appended to, asked of the POSIX file system: an existing log is
// opened as a run opens it, without writing; a missing one needs a directory this user
// may write.
#include "dos/log_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/dos_errors.h"
#include "dos/dos_names.h"
#include "dos/dos_path.h"
#include "host/posix/descriptor_io.h"
#include "host/posix/link_rule.h"

namespace natalgen::dos {

LogAccess ExamineLogFile(const std::string& dos_path) {
  LogAccess access;
  access.host_path = HostPathOf(dos_path);
  if (access.host_path.empty()) {
    access.refusal = "cannot open " + std::string(NameText(dos_path)) + ": " +
                     DescribeECode(ECodeOf(kInvalidDrive));
    return access;
  }
  const std::string cannot = "cannot open " + access.host_path + ": ";
  host::WalkedEntry entry;
  host::WalkFailure failure;
  if (!host::WalkToEntry(access.host_path, entry, failure)) {
    access.refusal = cannot + failure.Reason(access.host_path);
    return access;
  }
  access.exists = entry.exists;
  if (!entry.exists) {
    if (faccessat(entry.directory.get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
      access.refusal = cannot + std::strerror(errno);
    }
    return access;
  }
  struct stat status {};
  const host::Descriptor opened(OpenUnderLinkRule(access.host_path, O_WRONLY | O_APPEND,
                                                  host::EntryKind::kRegularFile, status, failure));
  if (opened.get() < 0) access.refusal = cannot + failure.Reason(access.host_path);
  return access;
}

}  // namespace natalgen::dos
