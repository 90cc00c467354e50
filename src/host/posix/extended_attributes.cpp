// Extended attributes, read through the list's own descriptor and given through the new
// file's.
#include "host/posix/extended_attributes.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/posix/list_target.h"

namespace natalgen::host {

namespace {

// Opens the list for reading its attributes; -1 when it cannot be, or is another file now.
Descriptor OpenList(int directory, const std::string& name, const struct stat& status) {
  Descriptor list(
      openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat now {};
  if (list.get() >= 0 && (fstat(list.get(), &now) != 0 || now.st_dev != status.st_dev ||
                          now.st_ino != status.st_ino)) {
    errno = ESTALE;
    return Descriptor();
  }
  return list;
}

// Calls read (a size-asking call of the xattr family) until bytes holds all it gives: 0 or
// the errno.
template <typename Read>
int ReadAll(Read read, std::vector<char>& bytes) {
  for (;;) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return errno;
    bytes.resize(static_cast<std::size_t>(size));
    const ssize_t got = read(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<std::size_t>(got));
      return 0;
    }
    if (errno != ERANGE) return errno;  // else it grew in between
  }
}

// The names of the file's attributes; a file system without attributes has none.
int Names(int fd, std::vector<std::string>& names) {
  std::vector<char> list;
  const int error =
      ReadAll([fd](char* into, std::size_t size) { return flistxattr(fd, into, size); }, list);
  if (error == ENOTSUP) return 0;
  if (error != 0) return error;
  for (std::size_t at = 0; at < list.size();) {
    names.emplace_back(list.data() + at);
    at += names.back().size() + 1;
  }
  return 0;
}

// What an owner may give its own file without a privilege; an SELinux label the security
// module usually lets it keep, and where not, the copy fails and the run writes in place.
bool OwnerMayGive(const std::string& name) {
  return name.starts_with("user.") || name == "system.posix_acl_access" ||
         name == "security.selinux";
}

// An ACL as the kernel stores it in an attribute: a version word, then entries of a tag,
// the permission bits and an id.
constexpr std::size_t kAclHeader = 4;
constexpr std::size_t kAclEntry = 8;
constexpr std::uint16_t kOwnerTag = 0x01;
constexpr std::uint16_t kGroupTag = 0x04;
constexpr std::uint16_t kMaskTag = 0x10;
constexpr std::uint16_t kOtherTag = 0x20;

}  // namespace

bool DefaultAclFileMode(int directory, mode_t& mode) {
  std::vector<char> acl;
  if (ReadAll(
          [directory](char* into, std::size_t size) {
            return fgetxattr(directory, "system.posix_acl_default", into, size);
          },
          acl) != 0 ||
      acl.size() < kAclHeader) {
    return false;
  }
  mode_t owner = 0, group = 0, mask = 0, other = 0;
  bool has_mask = false;
  for (std::size_t at = kAclHeader; at + kAclEntry <= acl.size(); at += kAclEntry) {
    std::uint16_t tag = 0, permissions = 0;
    std::memcpy(&tag, acl.data() + at, sizeof tag);
    std::memcpy(&permissions, acl.data() + at + 2, sizeof permissions);
    if (tag == kOwnerTag) owner = permissions & 7;
    if (tag == kGroupTag) group = permissions & 7;
    if (tag == kMaskTag) mask = permissions & 7, has_mask = true;
    if (tag == kOtherTag) other = permissions & 7;
  }
  // The group class is the mask where there is one.
  mode = ((owner << 6) | ((has_mask ? mask : group) << 3) | other) & 0666;
  return true;
}

bool MayKeepAttributes(int directory, const std::string& name, const struct stat& status) {
  const Descriptor list = OpenList(directory, name, status);
  std::vector<std::string> names;
  if (list.get() < 0 || Names(list.get(), names) != 0) return false;
  if (geteuid() == 0) return true;
  for (const std::string& attribute : names) {
    if (!OwnerMayGive(attribute)) return false;
  }
  return true;
}

int CopyAttributes(int directory, const std::string& name, const struct stat& status, int to) {
  const Descriptor list = OpenList(directory, name, status);
  if (list.get() < 0) return errno;
  std::vector<std::string> names;
  if (const int error = Names(list.get(), names)) return error;
  std::vector<char> value;
  for (const std::string& attribute : names) {
    const int from = list.get();
    const int error =
        ReadAll([&](char* into,
                    std::size_t size) { return fgetxattr(from, attribute.c_str(), into, size); },
                value);
    if (error != 0) return error;
    if (fsetxattr(to, attribute.c_str(), value.data(), value.size(), 0) != 0) return errno;
  }
  std::vector<std::string> given;
  if (const int error = Names(to, given)) return error;
  for (const std::string& attribute : given) {
    if (std::find(names.begin(), names.end(), attribute) != names.end()) continue;
    if (fremovexattr(to, attribute.c_str()) != 0 && errno != ENODATA) return errno;
  }
  return 0;
}

}  // namespace natalgen::host
