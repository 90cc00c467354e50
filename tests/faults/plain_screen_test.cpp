// The plain final screen that a run without a terminal writes to standard output, when it
// still shows a user's fields: the bytes of a hostile name reach a log as glyphs only.

#include <gtest/gtest.h>

#include <algorithm>

#include "faults/child_run.h"
#include "faults/fault_board.h"

namespace natalgen::testing {
namespace {

TEST(PlainFinalScreen, ControlBytesOfANameNeverReachTheLog) {
  FaultBoard board(0);
  fixtures::UserFile file;
  file.synthetic_records = 100;
  fixtures::UserRecord hostile;
  hostile.name = "A\x1b[2J\x1b]2;OWNED\x07Z";
  hostile.town = "MONTREAL";
  hostile.state = "QC";
  hostile.birthday = fixtures::StoredBirthday(3, 1962, 7, 4);
  file.records = {hostile};
  std::string bytes = fixtures::UserFileBytes(file);
  // The synthetic users come after the listed one; put the hostile user last, so that the
  // progress display still shows it when writing the list fails.
  const std::size_t slot = static_cast<std::size_t>(file.record_length);
  bytes = bytes.substr(0, slot) + bytes.substr(2 * slot) + bytes.substr(slot, slot);
  WriteBytes(board.user_file(), bytes);

  ChildOptions options = board.Options();
  options.file_size_limit = 2048;  // less than the list, more than the screen
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  ASSERT_EQ(end.code, 74) << end.standard_error;
  EXPECT_NE(end.standard_output.find("User name: A"), std::string::npos) << end.standard_output;
  EXPECT_EQ(std::count_if(end.standard_output.begin(), end.standard_output.end(),
                          [](char c) { return (c >= 0 && c < 32 && c != '\n') || c == 127; }),
            0)
      << end.standard_output;
}

}  // namespace
}  // namespace natalgen::testing
