#pragma once
// A test that works in a fresh directory whose Windows path is mapped to drive C:, as a
// board inside a DOS emulator is; files are made there by their relative names.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dos/drive_map.h"
#include "dos/host_start.h"
#include "support/temp_dir.h"

namespace natalgen::testing {

class BoardTest : public ::testing::Test {
 protected:
  BoardTest() {
    std::string error;
    const std::string map = "C=" + root().string();
    EXPECT_TRUE(dos::ParseDriveMap(map.c_str(), dos::HostDriveDefaults(), drives_, error)) << error;
    dos::UseDriveMap(drives_);
  }

  const std::filesystem::path& root() const { return scratch_.path(); }

  std::filesystem::path Make(const std::filesystem::path& name, const std::string& bytes = "") {
    const std::filesystem::path path = root() / name;
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, bytes);
    return path;
  }

  std::filesystem::path MakeDirectory(const std::filesystem::path& name) {
    std::filesystem::create_directories(root() / name);
    return root() / name;
  }

 private:
  ScopedTempDir scratch_;
  dos::DriveMap drives_;
};

}  // namespace natalgen::testing
