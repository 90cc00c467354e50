// The files behind the DOS handles: POSIX file descriptors.
#include "dos/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/dos_errors.h"
#include "dos/dos_names.h"
#include "host/posix/board_rights.h"
#include "host/posix/descriptor_io.h"
#include "host/posix/host_errors.h"
#include "host/posix/link_rule.h"

namespace natalgen::dos {

namespace {

std::int16_t ECodeOfErrno() { return ECodeOf(host::DosErrorOf(errno)); }

}  // namespace

struct HostFile::HostState {
  host::Descriptor descriptor;
  struct stat status {};
};

HostFile::HostFile() : host_(std::make_unique<HostState>()) {}
HostFile::HostFile(HostFile&& other) noexcept = default;
HostFile& HostFile::operator=(HostFile&& other) noexcept = default;
HostFile::~HostFile() = default;

std::int16_t HostFile::Open(const std::string& dos_path, FileAccess access,
                            std::int16_t /*access_mode*/, std::string& refusal) {
  const std::string host_path = HostPathOf(dos_path);
  if (host_path.empty()) return ECodeOf(kInvalidDrive);
  // The sharing bits have no POSIX counterpart. Only a regular file is opened: a device such as
  // /dev/zero as a user file would be read for ever, and a FIFO waited on. A directory is access
  // denied (EISDIR), as DOS answers.
  host::WalkFailure failure;
  host_->descriptor = host::Descriptor(
      host::OpenUnderLinkRule(host_path, ByAccess(access, O_RDONLY, O_WRONLY, O_RDWR),
                              host::EntryKind::kRegularFile, host_->status, failure));
  if (host_->descriptor.get() >= 0) return 0;
  if (!failure.refusal.empty()) refusal = failure.Reason(host_path);
  return ECodeOf(host::DosErrorOfOpen(failure.error, host_path));
}

std::string HostFile::PlacesRefusal(const std::string& shown) const {
  return host::PlacesOwnerRefusal(host_->status, shown);
}

std::int16_t HostFile::ReadAt(std::int64_t position, char* bytes, std::size_t count,
                              std::size_t& got) {
  ssize_t read;
  do {
    read = pread(host_->descriptor.get(), bytes, count, position);
  } while (read < 0 && errno == EINTR);
  if (read < 0) return ECodeOfErrno();
  got = static_cast<std::size_t>(read);
  return 0;
}

std::int16_t HostFile::Size(std::int64_t& size) {
  const off_t end = lseek(host_->descriptor.get(), 0, SEEK_END);
  if (end < 0) return ECodeOfErrno();
  size = end;
  return 0;
}

std::int16_t HostFile::NextDataAt(std::int64_t position, std::int64_t& data_start,
                                  std::int64_t& data_end) {
  const int descriptor = host_->descriptor.get();
  const off_t start = lseek(descriptor, position, SEEK_DATA);
  const off_t end = start < 0 ? start : lseek(descriptor, start, SEEK_HOLE);
  if (end >= 0) {
    data_start = start;
    data_end = end;
    return 0;
  }
  // ENXIO: nothing but a hole up to the end, a position past it, or a file cut short since.
  if (errno != ENXIO) return ECodeOfErrno();
  const off_t size = lseek(descriptor, 0, SEEK_END);
  if (size < 0) return ECodeOfErrno();
  data_start = data_end = size;
  return 0;
}

int HostFile::Close() {
  const int descriptor = host_->descriptor.Release();
  if (descriptor < 0) return 0;
  return close(descriptor) == 0 ? 0 : host::DosErrorOf(errno);
}

}  // namespace natalgen::dos
