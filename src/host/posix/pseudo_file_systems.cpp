/*
 * Asks the kernel for the type of the file system behind an open descriptor and looks it up in a
 * fixed table, so mount paths play no part.
 */
#include "host/posix/pseudo_file_systems.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <array>
#include <utility>

namespace natalgen::host {

namespace {

// Two that linux/magic.h leaves out.
constexpr unsigned long kConfigfsMagic = 0x62656570;
constexpr unsigned long kFusectlMagic = 0x65735543;

// A new entry needs the size raised too, or it does not compile; names view string literals, so a
// returned one stays valid.
constexpr std::array<std::pair<unsigned long, std::string_view>, 20> kPseudo{{
    {PROC_SUPER_MAGIC, "proc"},
    {SYSFS_MAGIC, "sysfs"},
    {DEBUGFS_MAGIC, "debugfs"},
    {TRACEFS_MAGIC, "tracefs"},
    {SECURITYFS_MAGIC, "securityfs"},
    {SELINUX_MAGIC, "selinuxfs"},
    {SMACK_MAGIC, "smackfs"},
    {AAFS_MAGIC, "apparmorfs"},
    {CGROUP_SUPER_MAGIC, "cgroup"},
    {CGROUP2_SUPER_MAGIC, "cgroup2"},
    {PSTOREFS_MAGIC, "pstore"},
    {EFIVARFS_MAGIC, "efivarfs"},
    {BPF_FS_MAGIC, "bpf"},
    {DEVPTS_SUPER_MAGIC, "devpts"},
    {BINFMTFS_MAGIC, "binfmt_misc"},
    {NSFS_MAGIC, "nsfs"},
    {RDTGROUP_SUPER_MAGIC, "resctrl"},
    {BINDERFS_SUPER_MAGIC, "binder"},
    {kConfigfsMagic, "configfs"},
    {kFusectlMagic, "fusectl"},
}};

}  // namespace

std::string_view PseudoFileSystemOf(int descriptor) {
  struct statfs status {};
  if (fstatfs(descriptor, &status) != 0) return {};
  // The field's type varies by architecture: as a signed 32-bit value SELINUX_MAGIC (0xf97cff8c)
  // is negative, and the cast makes it match the table again.
  const auto type = static_cast<unsigned long>(status.f_type);
  for (const auto& [magic, name] : kPseudo) {
    if (magic == type) return name;
  }
  return {};
}

}  // namespace natalgen::host
