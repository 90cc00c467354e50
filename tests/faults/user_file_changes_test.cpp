// A user file that the board rewrites while it is read: records appended, or the file cut
// short. Neither is a failure: the run ends cleanly with the records it could read, the
// same list that a run over the file as it ended up would write.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "faults/child_run.h"
#include "faults/fault_board.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

constexpr long kRecordLength = 1024;

// The TODAY.BIR that a run over these user-file bytes writes.
std::string ListFor(const fs::path& scratch, const std::string& user_file) {
  fs::create_directories(scratch);
  FaultBoard::Populate(scratch, user_file);
  ChildEnd end = RunToEnd(NATALGEN_BINARY, FaultBoard::Options(scratch));
  EXPECT_EQ(end.code, 0) << end.standard_error;
  return ReadBytes(scratch / "OUT" / "TODAY.BIR");
}

class UserFileChanges : public ::testing::Test {
 protected:
  // Starts a run over the board and holds it as it creates its temporary file, before
  // the loop has read far; false when it could not be held in time.
  bool StartAndHold(long must_not_have_read_records) {
    ChildOptions options = board_.Options();
    options.stop_on_create = board_.out();
    run_.emplace(NATALGEN_BINARY, options);
    return run_->Stopped() && run_->BytesRead() < must_not_have_read_records * kRecordLength;
  }

  FaultBoard board_{0};
  std::optional<ChildRun> run_;
};

TEST_F(UserFileChanges, RecordsAppendedWhileReadAreListedToo) {
  const std::string whole = SyntheticUserFile(30000);
  const std::size_t first_part = (1 + 20000) * kRecordLength;
  WriteBytes(board_.user_file(), whole.substr(0, first_part));
  if (!StartAndHold(20000)) GTEST_SKIP() << "the run read too far before it could be held";
  {
    std::ofstream append(board_.user_file(), std::ios::binary | std::ios::app);
    append << whole.substr(first_part);
  }
  ChildEnd end = run_->Wait();
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_EQ(ReadBytes(board_.out() / "TODAY.BIR"), ListFor(board_.root() / "reference", whole));
}

TEST_F(UserFileChanges, FileCutShortWhileReadEndsWithTheRecordsBeforeTheCut) {
  const std::string whole = SyntheticUserFile(40000);
  WriteBytes(board_.user_file(), whole);
  if (!StartAndHold(30000)) GTEST_SKIP() << "the run read too far before it could be held";
  // Cut in the middle of a record: the part of it that is left ends the records.
  const std::size_t cut = (1 + 30000) * kRecordLength + 100;
  fs::resize_file(board_.user_file(), cut);
  ChildEnd end = run_->Wait();
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_EQ(ReadBytes(board_.out() / "TODAY.BIR"),
            ListFor(board_.root() / "reference", whole.substr(0, cut)));
}

}  // namespace
}  // namespace natalgen::testing
