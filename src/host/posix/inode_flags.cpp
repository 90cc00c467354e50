// The inode flags, as statx reports them: without opening the file, so that neither read
// permission nor another process's lease or FIFO is in the way.
#include "host/posix/inode_flags.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace natalgen::host {

InodeFlags FlagsOf(int directory, const std::string& name) {
  struct statx status {};
  const int how = AT_SYMLINK_NOFOLLOW | (name.empty() ? AT_EMPTY_PATH : 0);
  if (statx(directory, name.c_str(), how, STATX_TYPE, &status) != 0) return {};
  const auto known = status.stx_attributes_mask & status.stx_attributes;
  return {(known & STATX_ATTR_APPEND) != 0, (known & STATX_ATTR_IMMUTABLE) != 0};
}

}  // namespace natalgen::host
