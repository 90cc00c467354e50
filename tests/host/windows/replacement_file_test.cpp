#include "dos/replacement_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "dos/text_file.h"
#include "host/windows/board_test_base.h"

namespace natalgen::dos {
namespace {

class ReplacementFileTest : public testing::BoardTest {
 protected:
  // The names in the directory, without the files the test made itself.
  std::size_t EntriesIn(const std::filesystem::path& directory) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) {
      ++count;
    }
    return count;
  }
};

TEST_F(ReplacementFileTest, ANewListIsMovedInWhole) {
  MakeDirectory("TODAY");
  ReplacementFile list;
  list.Begin("C:\\TODAY\\TODAY.BIR");
  list.WriteLines("B07041962 Pat Sample, from Anytown, NY\r\n");
  EXPECT_FALSE(std::filesystem::exists(root() / "TODAY\\TODAY.BIR"));
  list.Commit();
  EXPECT_EQ(testing::ReadFile(root() / "TODAY\\TODAY.BIR"),
            "B07041962 Pat Sample, from Anytown, NY\r\n");
  EXPECT_EQ(EntriesIn(root() / "TODAY"), 1u);
}

TEST_F(ReplacementFileTest, AnOldListIsReplacedInPlaceAndKeepsItsAttributes) {
  const std::filesystem::path old = Make("TODAY\\TODAY.BIR", "B01011950 Earlier List\r\n");
  SetFileAttributesW(old.wstring().c_str(), FILE_ATTRIBUTE_ARCHIVE);
  // A relative name from the current directory: the swap needs full names.
  std::filesystem::current_path(root() / "TODAY");
  ReplacementFile list;
  list.Begin("TODAY.BIR");
  list.WriteLines("B03151967 Wendy Carter, from Boulder, CO\r\n");
  list.Commit();
  EXPECT_EQ(testing::ReadFile(old), "B03151967 Wendy Carter, from Boulder, CO\r\n");
  EXPECT_NE(GetFileAttributesW(old.wstring().c_str()) & FILE_ATTRIBUTE_ARCHIVE, 0u);
  EXPECT_EQ(EntriesIn(root() / "TODAY"), 1u);
}

TEST_F(ReplacementFileTest, AnAbandonedListLeavesTheOldOneAndNoTemporaryFile) {
  const std::filesystem::path old = Make("TODAY\\TODAY.BIR", "old\r\n");
  {
    ReplacementFile list;
    list.Begin("C:\\TODAY\\TODAY.BIR");
    list.WriteLines("new\r\n");
    EXPECT_EQ(EntriesIn(root() / "TODAY"), 2u);
  }
  EXPECT_EQ(testing::ReadFile(old), "old\r\n");
  EXPECT_EQ(EntriesIn(root() / "TODAY"), 1u);
}

TEST_F(ReplacementFileTest, AListThatMayNotBeWrittenIsRefusedBeforeAnythingIsWritten) {
  const std::filesystem::path old = Make("TODAY\\TODAY.BIR", "old\r\n");
  SetFileAttributesW(old.wstring().c_str(), FILE_ATTRIBUTE_READONLY);
  ReplacementFile list;
  try {
    list.Begin("C:\\TODAY\\TODAY.BIR");
    ADD_FAILURE() << "a read-only list was taken";
  } catch (const TextFileError& failure) {
    EXPECT_EQ(failure.kind(), FileFailure::kCannotCreate);
    EXPECT_EQ(std::string(failure.what()),
              "cannot create " + root().string() + "\\TODAY\\TODAY.BIR: Permission denied");
  }
  SetFileAttributesW(old.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(testing::ReadFile(old), "old\r\n");
  EXPECT_EQ(EntriesIn(root() / "TODAY"), 1u);
}

TEST_F(ReplacementFileTest, ADirectoryOrAMissingDirectoryAtTheNameIsRefused) {
  MakeDirectory("TODAY\\TODAY.BIR");
  ReplacementFile list;
  EXPECT_THROW(list.Begin("C:\\TODAY\\TODAY.BIR"), TextFileError);
  EXPECT_THROW(list.Begin("C:\\NOSUCH\\TODAY.BIR"), TextFileError);
  EXPECT_FALSE(list.IsOpen());
}

TEST(TextFileOnWindows, LinesAreAppendedWithCrLfAndReadBackWithoutThem) {
  testing::ScopedTempDir scratch;
  DriveMap drives;
  std::string error;
  const std::string map = "C=" + scratch.path().string();
  ASSERT_TRUE(ParseDriveMap(map.c_str(), HostDriveDefaults(), drives, error));
  UseDriveMap(drives);
  TextFile log;
  log.OpenForAppending("C:\\NATALGEN.ERR");
  log.WriteLines({""});
  log.WriteLines({"-----"});
  log.Close();
  log.OpenForAppending("NATALGEN.ERR");
  log.WriteLines({"again"});
  log.Close();
  EXPECT_EQ(testing::ReadFile(scratch.path() / "NATALGEN.ERR"), "\r\n-----\r\nagain\r\n");

  testing::WriteFile(scratch.path() / "NATALGEN.CFG",
                     "PATH=C:\\TODAY\\\r\nALIAS=ONLY\n\x1Ahidden\r\n");
  TextFile config;
  config.OpenForReading("c:\\natalgen.cfg");
  std::string line;
  ASSERT_TRUE(config.ReadLine(line));
  EXPECT_EQ(line, "PATH=C:\\TODAY\\");
  ASSERT_TRUE(config.ReadLine(line));
  EXPECT_EQ(line, "ALIAS=ONLY");
  EXPECT_FALSE(config.ReadLine(line));  // Ctrl-Z ends the file
  config.Close();
  EXPECT_THROW(config.OpenForReading("C:\\"), TextFileError);
}

}  // namespace
}  // namespace natalgen::dos
