#include "host/windows/handle_io.h"

#include "dos/text_file.h"
#include "host/windows/host_errors.h"

namespace natalgen::host {

void WriteAll(HANDLE handle, std::string_view bytes, const std::string& host_path) {
  while (!bytes.empty()) {
    DWORD count = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr)) {
      dos::ThrowFileFailure(dos::FileFailure::kInputOutput, "write", host_path,
                            ReasonOf(GetLastError()));
    }
    // A success that took nothing would be asked again for ever (a full pipe that does not
    // wait does that): the list would never end.
    if (count == 0) {
      dos::ThrowFileFailure(dos::FileFailure::kInputOutput, "write", host_path,
                            ReasonOf(ERROR_WRITE_FAULT));
    }
    bytes.remove_prefix(count);
  }
}

}  // namespace natalgen::host
