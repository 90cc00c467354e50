#pragma once
// A test base for the DOS services: a fresh current directory and files made below it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace natalgen::testing {

class TempTreeTest : public ::testing::Test {
 protected:
  // The host path of a name below the directory, in its real spelling.
  std::string Under(const std::string& relative) const { return (root_ / relative).string(); }

  // Writes a file, making the directories on the way.
  void Make(const std::string& relative, const std::string& bytes = "") const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    WriteFile(root_ / relative, bytes);
  }

  void MakeDirectory(const std::string& relative) const {
    std::filesystem::create_directories(root_ / relative);
  }

  ScopedTempDir dir_;
  std::filesystem::path root_ = std::filesystem::canonical(dir_.path());
};

}  // namespace natalgen::testing
