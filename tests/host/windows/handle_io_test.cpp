#include "host/windows/handle_io.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "dos/text_file.h"

namespace natalgen::host {
namespace {

// A pipe that does not wait, with its buffer full, reports each write a success of no
// bytes: the writing must end, not ask again for ever.
TEST(WriteAll, AWriteThatSucceedsWithNothingWrittenIsAFailure) {
  const std::wstring name =
      L"\\\\.\\pipe\\natalgen-write-all-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 16, 16, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const HANDLE client =
      CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  try {
    WriteAll(server, std::string(100'000, 'x'), "C:\\TODAY\\TODAY.BIR");
    ADD_FAILURE() << "the writing ended as a success";
  } catch (const dos::TextFileError& failure) {
    EXPECT_EQ(failure.kind(), dos::FileFailure::kInputOutput);
    EXPECT_EQ(std::string(failure.what()), "cannot write C:\\TODAY\\TODAY.BIR: Input/output error");
  }
  CloseHandle(client);
  CloseHandle(server);
}

}  // namespace
}  // namespace natalgen::host
