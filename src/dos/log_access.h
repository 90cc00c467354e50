#pragma once
// Whether a run could append to its log at a name now, asked of the host without creating
// or changing anything, under the same rules as the log's own open.

#include <string>

namespace natalgen::dos {

struct LogAccess {
  std::string host_path;  // the file the name leads to, when the name has one
  bool exists = false;
  // Empty when a run could write the log; else the line it would give, such as
  // "cannot open /srv/bbs/NATALGEN.ERR: Permission denied".
  std::string refusal;
};

// Looks at the log that dos_path names: a regular file that this user may open for
// appending, or a name where this user may create one.
LogAccess ExamineLogFile(const std::string& dos_path);

}  // namespace natalgen::dos
