// User files that do not hold one whole user record: the run and the dry run end on the
// ECode error screen with invalid data, and TODAY.BIR stays as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "user_file_builder.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

// The birthday's stored form depends on the version, so pass the version of the file that will
// hold the record. A run lists this user as "B07041962 Pat, from Reno, NV".
fixtures::UserRecord Pat(int version) {
  fixtures::UserRecord pat;
  pat.name = "PAT";
  pat.town = "RENO NV";
  pat.birthday = fixtures::StoredBirthday(version, 1962, 7, 4);
  return pat;
}

// Has no user records until the caller adds some; its bytes alone still must not count as a user.
fixtures::UserFile TwoX() {
  fixtures::UserFile file;
  file.version = 2;
  return file;
}

// A 3.x file whose header gives 65535 where it holds records of 1,024 bytes.
fixtures::UserFile ThreeXWithLength65535() {
  fixtures::UserFile file;
  // Three records of 1,024 bytes are 3,072 bytes, so users are there, but not even one is whole at
  // the header's length of 65535.
  file.records = {Pat(3), Pat(3), Pat(3)};
  file.header_record_length = 65535;
  return file;
}

struct UserFileCase {
  const char* name;
  const char* file;
  // The file's bytes; none for a link to /proc/self/environ, a file of size 0 that reads
  // the run's environment.
  std::string (*bytes)();
  const char* record_length;  // as the message gives it; empty where the bytes decide
};
// googletest calls this to show a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const UserFileCase& c, std::ostream* out) { *out << c.name; }

class IncompleteUserFiles : public ::testing::TestWithParam<UserFileCase> {};

TEST_P(IncompleteUserFiles, EndOnTheECodeScreenAndKeepTheOldList) {
  const UserFileCase& c = GetParam();
  FaultBoard board(1);
  // The board comes with a good ALLUSERS.DAT. It must go, or a USERFILE.DAT case would have both
  // files, and create_symlink would throw on the existing name.
  fs::remove(board.user_file());
  const fs::path path = board.root() / c.file;
  if (c.bytes != nullptr) {
    WriteBytes(path, c.bytes());
  } else {
    fs::create_symlink("/proc/self/environ", path);
  }
  // With an empty record_length this ends at "(records of " and so matches whatever length the
  // environment's bytes happen to give.
  const std::string said =
      std::string(": it holds no complete user record (records of ") + c.record_length;
  // Both passes share one board: the first must leave the old list intact for the second to find
  // it.
  for (const bool check : {false, true}) {
    SCOPED_TRACE(check ? "--check" : "a run");
    ChildOptions options = board.Options();
    if (check) options.arguments.insert(options.arguments.begin(), "--check");
    // A reader that never reaches an end is stopped here and fails the test instead of hanging it.
    options.time_limit = std::chrono::seconds(10);
    const ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
    ASSERT_FALSE(end.timed_out);
    EXPECT_EQ(end.code, 74) << end.standard_error;
    // rfind from position 0 matches only at the start, so nothing may be printed before this
    // message.
    EXPECT_EQ(end.standard_error.rfind("natalgen: cannot read " + std::string(c.file) + " (", 0),
              0u)
        << end.standard_error;
    EXPECT_NE(end.standard_error.find(said), std::string::npos) << end.standard_error;
    EXPECT_NE(end.standard_error.find("): invalid data (ECode 269)\n"), std::string::npos)
        << end.standard_error;
    // The error screen belongs to the real run; the dry run reports on standard error alone.
    if (check) {
      EXPECT_EQ(end.standard_output, "");
    } else {
      EXPECT_NE(end.standard_output.find("ECode error: 269, Element: 0"), std::string::npos)
          << end.standard_output;
    }
    EXPECT_EQ(ReadBytes(board.out() / "TODAY.BIR"), kEarlierList);
    EXPECT_TRUE(board.Leftovers().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, IncompleteUserFiles,
    ::testing::Values(
        UserFileCase{"EmptyTwoX", "USERFILE.DAT", [] { return std::string(); }, "258 bytes)"},
        UserFileCase{"TwoXOf100Bytes", "USERFILE.DAT",
                     [] { return fixtures::UserFileBytes(TwoX()).substr(0, 100); }, "258 bytes)"},
        UserFileCase{"TwoXOfItsFirstSlotAlone", "USERFILE.DAT",
                     [] { return fixtures::UserFileBytes(TwoX()); }, "258 bytes)"},
        UserFileCase{"TwoXOf300Bytes", "USERFILE.DAT",
                     [] {
                       // The cut at 300 leaves 258 bytes for the first slot and 42 of the next, so
                       // Pat's record is incomplete although the file is longer than one record.
                       fixtures::UserFile file = TwoX();
                       file.records = {Pat(2)};
                       return fixtures::UserFileBytes(file).substr(0, 300);
                     },
                     "258 bytes)"},
        UserFileCase{"ThreeXOfItsHeaderAlone", "ALLUSERS.DAT",
                     [] { return fixtures::UserFileBytes(fixtures::UserFile{}); }, "1024 bytes)"},
        UserFileCase{"ThreeXRecordLengthPastTheEnd", "ALLUSERS.DAT",
                     [] { return fixtures::UserFileBytes(ThreeXWithLength65535()); },
                     "65535 bytes)"},
        UserFileCase{"ThreeXLinkToProcSelfEnviron", "ALLUSERS.DAT", nullptr, ""}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// One whole user record is enough: the reading ends at the first slot the file cannot fill.
TEST(WholeFirstRecord, IsListedThoughTheFileThenEndsShort) {
  fixtures::UserFile two_x = TwoX();
  two_x.records = {Pat(2)};
  // 100 bytes cannot fill another slot of 258.
  two_x.trailing = std::string(100, 'x');
  fixtures::UserFile three_x;
  // Here the records really are this long, unlike the case where only the header says so, and the
  // same length must be accepted.
  three_x.record_length = 65535;
  three_x.records = {Pat(3)};
  // The tail begins as a valid record for Pat, so a reader that took partial records would list
  // him twice and fail the exact comparison below.
  three_x.trailing = fixtures::EncodeRecord(three_x, Pat(3)).substr(0, 1000);
  for (const auto& [file, name] : {std::pair{two_x, "USERFILE.DAT"}, {three_x, "ALLUSERS.DAT"}}) {
    SCOPED_TRACE(name);
    // A new board for each file, so the second list cannot be left over from the first run.
    FaultBoard board(1);
    fs::remove(board.user_file());
    WriteBytes(board.root() / name, fixtures::UserFileBytes(file));
    const ChildEnd end = RunToEnd(NATALGEN_BINARY, board.Options());
    EXPECT_EQ(end.code, 0) << end.standard_error;
    EXPECT_EQ(ReadBytes(board.out() / "TODAY.BIR"), "B07041962 Pat, from Reno, NV\r\n");
  }
}

}  // namespace
}  // namespace natalgen::testing
