// A name that the host would cut short at a NUL byte never reaches the host.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dos/replacement_file.h"
#include "dos/text_file.h"
#include "support/temp_dir.h"

namespace natalgen::dos {
namespace {

TEST(ReplacementFileName, ANulInsideTheNameFailsAndCreatesNothing) {
  testing::ScopedTempDir dir;
  ReplacementFile file;
  const std::string name = (dir.path() / "AL").string() + std::string(1, '\0') + "X/TODAY.BIR";
  EXPECT_THROW(file.Begin(name), TextFileError);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace natalgen::dos
