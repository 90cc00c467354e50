// The program's own text files on the POSIX file system.
#include "dos/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/dos_errors.h"
#include "dos/dos_names.h"
#include "dos/dos_path.h"
#include "host/posix/board_rights.h"
#include "host/posix/descriptor_io.h"
#include "host/posix/link_rule.h"

namespace natalgen::dos {

namespace {

// Opens the regular file a DOS path names; host_path becomes its host path, status what it
// is.
host::Descriptor OpenDescriptor(const std::string& dos_path, int flags, std::string& host_path,
                                struct stat& status) {
  host_path = HostPathOf(dos_path);
  if (host_path.empty()) {
    ThrowFileFailure(FileFailure::kOther, "open", NameText(dos_path),
                     DescribeECode(ECodeOf(kInvalidDrive)));
  }
  host::WalkFailure failure;
  host::Descriptor descriptor(
      OpenUnderLinkRule(host_path, flags, host::EntryKind::kRegularFile, status, failure));
  if (descriptor.get() < 0) {
    // An open that does not wait is refused so while another process holds a lease; a run
    // that took the board user's rights says so where they were too few.
    const bool denied =
        failure.refusal.empty() && (failure.error == EACCES || failure.error == EPERM);
    ThrowFileFailure(failure.error == EWOULDBLOCK ? FileFailure::kHeld : FileFailure::kOther,
                     "open", host_path,
                     failure.Reason(host_path) + (denied ? host::WorksAsNote() : std::string()));
  }
  return descriptor;
}

}  // namespace

struct TextFile::HostState {
  host::Descriptor descriptor;
  struct stat status {};
};

TextFile::TextFile() : host_(std::make_unique<HostState>()) {}

// Defaulted here, where HostState is complete, because the unique_ptr needs the whole type to
// delete it.
TextFile::~TextFile() = default;

void TextFile::OpenOnHost(const std::string& dos_path, bool appending) {
  struct stat& status = host_->status;
  host_->descriptor = OpenDescriptor(dos_path, appending ? O_WRONLY | O_APPEND | O_CREAT : O_RDONLY,
                                     host_path_, status);
  regular_ = S_ISREG(status.st_mode);
  size_ = regular_ ? status.st_size : 0;
}

std::string TextFile::PlacesRefusal(const std::string& shown) const {
  return host::PlacesOwnerRefusal(host_->status, shown);
}

void TextFile::WriteBytes(const std::string& bytes) {
  if (const int error = host::WriteAll(host_->descriptor.get(), bytes, host::WhenFull::kFail)) {
    ThrowFileFailure(FileFailure::kInputOutput, "write", host_path_, std::strerror(error));
  }
}

void TextFile::CloseOnHost() {
  // Ownership is given up before the result is known, so a failed close is reported but not tried
  // again; close can be the first to report an earlier write's error.
  if (close(host_->descriptor.Release()) != 0) {
    ThrowFileFailure(FileFailure::kInputOutput, "close", host_path_, std::strerror(errno));
  }
}

std::size_t TextFile::ReadSome(char* bytes, std::size_t count) {
  ssize_t got;
  // A signal that arrives before any byte is read gives EINTR, and the read is simply repeated.
  do {
    got = read(host_->descriptor.get(), bytes, count);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    ThrowFileFailure(FileFailure::kInputOutput, "read", host_path_, std::strerror(errno));
  }
  // May be fewer than count; 0 means the end of the file.
  return static_cast<std::size_t>(got);
}

}  // namespace natalgen::dos
