// Every test of this program makes its files on the Z: drive, where Wine shows the
// machine's own directories: under the build tree, as the boards of a DOS emulator lie
// on an ordinary drive.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/windows/wide_text.h"

namespace {

class ScratchOnDriveZ : public ::testing::Environment {
 public:
  void SetUp() override {
    std::wstring scratch = L"Z:" + natalgen::host::WideFromUtf8(NATALGEN_WINDOWS_SCRATCH);
    for (wchar_t& c : scratch) c = c == L'/' ? L'\\' : c;
    CreateDirectoryW(scratch.c_str(), nullptr);
    SetEnvironmentVariableW(L"TMP", scratch.c_str());
    SetEnvironmentVariableW(L"TEMP", scratch.c_str());
  }
};

const ::testing::Environment* const kScratch =
    ::testing::AddGlobalTestEnvironment(new ScratchOnDriveZ);

}  // namespace
