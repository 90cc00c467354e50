#include "dos/replacement_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "dos/list_destination.h"
#include "dos/text_file.h"
#include "host/windows/board_test_base.h"
#include "host/windows/list_temporary.h"
#include "host/windows/replace_list_stand_in.h"
#include "host/windows/unix_link.h"

namespace natalgen::dos {
namespace {

class ReplacementFileTest : public testing::BoardTest {
 protected:
  // The names in the directory, without the files the test made itself.
  std::size_t EntriesIn(const std::filesystem::path& directory) {
    // Counts whatever is there, subdirectories too: 1 means the list alone, 2 the list with a
    // temporary file beside it.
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
  // Before Commit the lines are only in the temporary file, so a reader never meets a half-written
  // list under the real name.
  EXPECT_FALSE(std::filesystem::exists(root() / "TODAY\\TODAY.BIR"));
  list.Commit();
  EXPECT_EQ(testing::ReadFile(root() / "TODAY\\TODAY.BIR"),
            "B07041962 Pat Sample, from Anytown, NY\r\n");
  EXPECT_EQ(EntriesIn(root() / "TODAY"), 1u);
}

TEST_F(ReplacementFileTest, AnOldListIsReplacedInPlaceAndKeepsItsAttributes) {
  const std::filesystem::path old = Make("TODAY\\TODAY.BIR", "B01011950 Earlier List\r\n");
  constexpr DWORD kKept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(SetFileAttributesW(old.wstring().c_str(), kKept));
  // A relative name from the current directory: the swap needs full names.
  std::filesystem::current_path(root() / "TODAY");
  ReplacementFile list;
  list.Begin("TODAY.BIR");
  list.WriteLines("B03151967 Wendy Carter, from Boulder, CO\r\n");
  list.Commit();
  EXPECT_EQ(testing::ReadFile(old), "B03151967 Wendy Carter, from Boulder, CO\r\n");
  EXPECT_EQ(GetFileAttributesW(old.wstring().c_str()) & kKept, kKept);
  EXPECT_EQ(EntriesIn(root() / "TODAY"), 1u);
}

struct LinkedCase {
  const char* name;
  bool unix_link;  // else a second name of the same file
  const char* reason;
};

class LinkedListTest : public ReplacementFileTest,
                       public ::testing::WithParamInterface<LinkedCase> {};

// A list reached through a link, or with another name, is written over in place, never
// replaced: the file it leads to (here outside TODAY) gets the new list under every name;
// replacing would have put a file in place of the link, and under Wine removed what it
// led to, or left the other name with the old list.
TEST_P(LinkedListTest, IsWrittenOverInPlaceWhereItLeads) {
  const LinkedCase& linked = GetParam();
  const std::filesystem::path elsewhere = Make("ELSEWHERE\\LIST.TXT", "old list\r\n");
  const std::filesystem::path list = MakeDirectory("TODAY") / "TODAY.BIR";
  if (linked.unix_link) {
    ASSERT_TRUE(testing::MakeUnixLink("../ELSEWHERE/LIST.TXT", list));
  } else {
    ASSERT_TRUE(CreateHardLinkW(list.wstring().c_str(), elsewhere.wstring().c_str(), nullptr));
  }
  const ListDestination destination = ExamineListDestination("C:\\TODAY\\TODAY.BIR");
  EXPECT_EQ(destination.way, ListWay::kWriteInPlace);
  EXPECT_EQ(destination.reason, linked.reason);

  ReplacementFile replacement;
  replacement.Begin("C:\\TODAY\\TODAY.BIR");
  replacement.WriteLines("B03151967 Wendy Carter, from Boulder, CO\r\n");
  replacement.Commit();
  EXPECT_EQ(testing::ReadFile(elsewhere), "B03151967 Wendy Carter, from Boulder, CO\r\n");
  EXPECT_EQ(testing::ReadFile(list), "B03151967 Wendy Carter, from Boulder, CO\r\n");
  EXPECT_EQ(EntriesIn(root() / "TODAY"), 1u);
  EXPECT_EQ(EntriesIn(root() / "ELSEWHERE"), 1u);
}

INSTANTIATE_TEST_SUITE_P(LinkOrName, LinkedListTest,
                         ::testing::Values(LinkedCase{"UnixSymbolicLink", true, "it is a link"},
                                           LinkedCase{"SecondName", false,
                                                      "it has 2 names (hard links)"}),
                         [](const ::testing::TestParamInfo<LinkedCase>& linked) {
                           return std::string(linked.param.name);
                         });

TEST_F(ReplacementFileTest, AnAbandonedListLeavesTheOldOneAndNoTemporaryFile) {
  const std::filesystem::path old = Make("TODAY\\TODAY.BIR", "old\r\n");
  {
    ReplacementFile list;
    list.Begin("C:\\TODAY\\TODAY.BIR");
    list.WriteLines("new\r\n");
    // The old list and the temporary file. Leaving the block without Commit runs the destructor,
    // which has to remove the second and leave the first.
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
              "cannot create " + root().string() +
                  "\\TODAY\\TODAY.BIR: it is read-only (its read-only attribute is set)");
  }
  SetFileAttributesW(old.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(testing::ReadFile(old), "old\r\n");
  EXPECT_EQ(EntriesIn(root() / "TODAY"), 1u);
}

TEST_F(ReplacementFileTest, ADirectoryOrAMissingDirectoryAtTheNameIsRefused) {
  MakeDirectory("TODAY\\TODAY.BIR");
  ReplacementFile list;
  EXPECT_THROW(list.Begin("C:\\TODAY\\TODAY.BIR"), TextFileError);
  // The same object is used again after the first Begin threw, so a refused Begin must leave it
  // closed and fit for another try.
  EXPECT_THROW(list.Begin("C:\\NOSUCH\\TODAY.BIR"), TextFileError);
  EXPECT_FALSE(list.IsOpen());
}

// A temporary file left by a run killed between clearing its mark and the swap is removed
// by the next run; a live run's, open without delete sharing, and any other name are not.
TEST_F(ReplacementFileTest, ANewRunRemovesOnlyTheTemporaryFilesNoRunHolds) {
  Make("TODAY\\TODAY.BIR", "old\r\n");
  // The stale and the live name have the same form, six characters after the last dot, so only the
  // open handle tells them apart; KEEP has four and does not fit the form.
  const std::filesystem::path stale = Make("TODAY\\.TODAY.BIR.0A1B2C", "stale\r\n");
  const std::filesystem::path live = Make("TODAY\\.TODAY.BIR.3D4E5F", "live\r\n");
  const std::filesystem::path other = Make("TODAY\\.TODAY.BIR.KEEP", "other\r\n");
  const HANDLE held = CreateFileW(live.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ReplacementFile list;
  list.Begin("C:\\TODAY\\TODAY.BIR");
  list.WriteLines("new\r\n");
  list.Commit();
  // Held until after Commit, so the live file is in use through the whole run, whenever the
  // clearing takes place.
  CloseHandle(held);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_EQ(testing::ReadFile(root() / "TODAY\\TODAY.BIR"), "new\r\n");
  // The new list, the live file and the KEEP file.
  EXPECT_EQ(EntriesIn(root() / "TODAY"), 3u);
}

// The list as it is built is held so that another run takes it for no stale one.
TEST_F(ReplacementFileTest, ARunsOwnTemporaryFileCannotBeOpenedForDeletion) {
  Make("TODAY\\TODAY.BIR", "old\r\n");
  ReplacementFile list;
  list.Begin("C:\\TODAY\\TODAY.BIR");
  list.WriteLines("new\r\n");
  std::filesystem::path temporary;
  for (const auto& entry : std::filesystem::directory_iterator(root() / "TODAY")) {
    if (entry.path().filename() != "TODAY.BIR") temporary = entry.path();
  }
  ASSERT_FALSE(temporary.empty());
  // This open shares reading, writing and deletion itself, so a refusal comes from the way the
  // list's own handle was opened.
  HANDLE other = CreateFileW(temporary.wstring().c_str(), DELETE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(other, INVALID_HANDLE_VALUE) << "a live temporary file could be opened for deletion";
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  list.Commit();
  EXPECT_EQ(testing::ReadFile(root() / "TODAY\\TODAY.BIR"), "new\r\n");
  EXPECT_EQ(EntriesIn(root() / "TODAY"), 1u);
}

// Stands in for ReplaceFileW where Windows took the old list away and then could not give
// the new one its name (ERROR_UNABLE_TO_MOVE_REPLACEMENT), which Wine never does; with
// g_name_taken a directory takes the name at once, so that the new list cannot have it
// either.
bool g_name_taken = false;

BOOL LoseTheOldList(LPCWSTR replaced, LPCWSTR, DWORD) {
  DeleteFileW(replaced);
  if (g_name_taken) CreateDirectoryW(replaced, nullptr);
  SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
  return FALSE;
}

class LostOldListTest : public ReplacementFileTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    g_name_taken = GetParam();
    testing::g_replace_list = LoseTheOldList;
  }
  void TearDown() override { testing::g_replace_list = nullptr; }
};

TEST_P(LostOldListTest, TheNewListIsMovedToTheNameOrKeptAndNamed) {
  Make("TODAY\\TODAY.BIR", "old\r\n");
  ReplacementFile list;
  list.Begin("C:\\TODAY\\TODAY.BIR");
  list.WriteLines("new\r\n");
  const std::filesystem::path target = root() / "TODAY\\TODAY.BIR";
  if (!g_name_taken) {
    EXPECT_EQ(list.Commit(), "");
    EXPECT_EQ(testing::ReadFile(target), "new\r\n");
    EXPECT_EQ(EntriesIn(root() / "TODAY"), 1u);
    return;
  }
  std::string message;
  try {
    list.Commit();
    ADD_FAILURE() << "the list was taken for in place";
  } catch (const TextFileError& failure) {
    EXPECT_EQ(failure.kind(), FileFailure::kCannotCreate);
    message = failure.what();
  }
  list.Abandon();
  std::filesystem::path kept;
  for (const auto& entry : std::filesystem::directory_iterator(root() / "TODAY")) {
    if (entry.path() != target) kept = entry.path();
  }
  ASSERT_FALSE(kept.empty()) << "the only copy of the list is gone";
  // Another run's sweep of stale temporaries, later, leaves it as well.
  host::RemoveStaleTemporaries(*host::ParseWindowsPath(target.wstring()));
  EXPECT_TRUE(std::filesystem::exists(kept)) << "a sweep removed the only copy of the list";
  EXPECT_EQ(testing::ReadFile(kept), "new\r\n");
  EXPECT_EQ(message, "cannot replace " + target.string() +
                         ": the old list was taken away, but the new one could not be moved to "
                         "its name (Permission denied); it is kept as " +
                         kept.string());
}

INSTANTIATE_TEST_SUITE_P(NameFreeOrTaken, LostOldListTest, ::testing::Bool());

// Stands in for ReplaceFileW as it is called in the swap's short window, when the
// temporary is closed and no longer marked: another run's sweep of stale temporaries
// starts then, and the swap goes on after the sweep has had its chance.
std::thread g_sweep;

BOOL SweptDuringTheSwap(LPCWSTR replaced, LPCWSTR replacement, DWORD flags) {
  const host::WindowsPath target = *host::ParseWindowsPath(replaced);
  g_sweep = std::thread([target] { host::RemoveStaleTemporaries(target); });
  Sleep(300);
  return ReplaceFileW(replaced, replacement, nullptr, flags, nullptr, nullptr);
}

TEST_F(ReplacementFileTest, AnotherRunsSweepDuringTheSwapLeavesTheNewList) {
  Make("TODAY\\TODAY.BIR", "old\r\n");
  ReplacementFile list;
  list.Begin("C:\\TODAY\\TODAY.BIR");
  list.WriteLines("new\r\n");
  testing::g_replace_list = SweptDuringTheSwap;
  try {
    list.Commit();
  } catch (const TextFileError& failure) {
    ADD_FAILURE() << failure.what();
  }
  testing::g_replace_list = nullptr;
  // The sweep, which waited for the swap, has then nothing left to remove.
  ASSERT_TRUE(g_sweep.joinable());
  g_sweep.join();
  EXPECT_EQ(testing::ReadFile(root() / "TODAY\\TODAY.BIR"), "new\r\n");
  EXPECT_EQ(EntriesIn(root() / "TODAY"), 1u);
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
  // One empty line, written as a bare CR LF. The second call adds five dashes with their line end,
  // and the reopened file goes on after them, which gives the bytes checked below.
  log.WriteLines({""});
  log.WriteLines({"-----"});
  log.Close();
  // The bare name has to reach the same file as C:\NATALGEN.ERR did, through the mapped drive's
  // current directory.
  log.OpenForAppending("NATALGEN.ERR");
  log.WriteLines({"again"});
  log.Close();
  EXPECT_EQ(testing::ReadFile(scratch.path() / "NATALGEN.ERR"), "\r\n-----\r\nagain\r\n");

  // The first line ends in CR LF and the second in LF alone, and both must come back bare. The
  // escape stops at the h, which is no hex digit; a word starting with a to f would be drawn into
  // it.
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
  // The root of the drive is a directory, which cannot be opened as a text file.
  EXPECT_THROW(config.OpenForReading("C:\\"), TextFileError);
}

}  // namespace
}  // namespace natalgen::dos
