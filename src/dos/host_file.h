#pragma once
// The host's side of the file handle services: one open regular file, read at positions.
// The services' own rules (operation words, access bits, argument checks, the handles,
// their positions and read-ahead) are written once, in file_services.cpp; each host gives
// only this class, in src/host/<host>/host_file.cpp.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dos/file_service_rules.h"

namespace natalgen::dos {

class HostFile {
 public:
  HostFile();
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  ~HostFile();  // closes without reporting

  // ECode of opening the existing regular file that the DOS path dos_path names, with the
  // access asked for and the sharing bits of access_mode: 0, kInvalidDrive for a drive
  // without a host directory, or the host's refusal. Where the host's own rule for links
  // and kinds of file refused it, refusal says so in words ("a FIFO, not a regular file").
  std::int16_t Open(const std::string& dos_path, FileAccess access, std::int16_t access_mode,
                    std::string& refusal);

  // ECode of reading up to count bytes at position (a signal does not cut it short); got
  // is the number read, 0 at the end of the file.
  std::int16_t ReadAt(std::int64_t position, char* bytes, std::size_t count, std::size_t& got);

  // For a file that names places, shown so: "" where its owner may say where this run
  // goes, else the line that says why not ("cannot use SHOWN: it belongs to ...").
  std::string PlacesRefusal(const std::string& shown) const;

  // ECode of finding the file's size in bytes.
  std::int16_t Size(std::int64_t& size);

  // ECode of finding the next data at or after position: data_start is where it begins
  // and data_end where that run of data ends (a hole or the end of the file follows); both
  // are the file's size when no data follows. Between position and data_start the file
  // holds only a hole, which reads as zeros. A host that knows no holes gives position and
  // the largest position.
  std::int16_t NextDataAt(std::int64_t position, std::int64_t& data_start, std::int64_t& data_end);

  // 0, or the DOS error number of the failed close.
  int Close();

 private:
  // The host's open file, defined by each host.
  struct HostState;
  std::unique_ptr<HostState> host_;
};

}  // namespace natalgen::dos
