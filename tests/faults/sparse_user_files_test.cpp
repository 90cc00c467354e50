// Sparse user files, which a board user makes in a moment with truncate: the run passes
// over their holes at once, counting each slot there as the zero slot it reads as, and
// stops after the last slot it reads, however large the file says it is.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "faults/tree_listing.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kRecordLength = 1024;  // of SyntheticUserFile
constexpr std::int64_t kLastSlot = 2147483647;

// The board's user file with the bytes of its slots 1 and 2 put again at slot `at` and the
// one after: the slots between are a hole.
void PutUsersAt(const FaultBoard& board, std::int64_t at) {
  const std::string bytes = ReadBytes(board.user_file());
  const int fd = open(board.user_file().c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const std::string two = bytes.substr(kRecordLength, 2 * kRecordLength);
  ASSERT_EQ(pwrite(fd, two.data(), two.size(), at * kRecordLength),
            static_cast<ssize_t>(two.size()));
  close(fd);
}

// The slots that lie wholly in the file's first hole, as the file system has it.
std::string FirstHole(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDONLY);
  const off_t hole = lseek(fd, 0, SEEK_HOLE);
  const off_t data = lseek(fd, hole, SEEK_DATA);
  close(fd);
  return "slots " + std::to_string((hole + kRecordLength - 1) / kRecordLength) + "-" +
         std::to_string(data / kRecordLength - 1) + ": hole, left out: ";
}

// The CR LF lines of a list.
std::vector<std::string> Lines(const std::string& list) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = list.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(list.substr(at, end - at));
  return lines;
}

ChildEnd RunOn(const FaultBoard& board, std::vector<std::string> arguments) {
  ChildOptions options = board.Options();
  arguments.push_back("C:\\OUT\\");
  options.arguments = arguments;
  options.time_limit = std::chrono::seconds(20);
  return RunToEnd(NATALGEN_BINARY, options);
}

// A board of three users, then a hole of a thousand million slots, then two more.
class SparseUserFile : public ::testing::Test {
 protected:
  SparseUserFile() : board_(3) { PutUsersAt(board_, kFarSlot); }
  static constexpr std::int64_t kFarSlot = std::int64_t{1} << 30;
  static constexpr std::int64_t kSlots = kFarSlot + 1;  // of users, slot 0 left out
  FaultBoard board_;
};

TEST_F(SparseUserFile, IsListedWithoutReadingItsHoles) {
  const std::string before = TreeListing(board_.root(), {"OUT/TODAY.BIR"});
  ChildEnd end = RunOn(board_, {});
  ASSERT_FALSE(end.timed_out) << "the holes were read";
  EXPECT_EQ(end.code, 0) << end.standard_error;
  // Users 1, 2 and 3, then 1 and 2 again from the far slots.
  const std::vector<std::string> lines = Lines(ReadBytes(board_.out() / "TODAY.BIR"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], lines[0]);
  EXPECT_EQ(lines[4], lines[1]);
  EXPECT_NE(end.standard_error.find(" listed 5 of " + std::to_string(kSlots) + " slots"),
            std::string::npos)
      << end.standard_error;
  EXPECT_EQ(TreeListing(board_.root(), {"OUT/TODAY.BIR"}), before);
}

// One line for all the slots of a hole, with the rule a zero slot meets under the settings.
struct HoleReport {
  const char* name;
  const char* config;  // NATALGEN.CFG, or none
  std::vector<std::string> options;
  const char* said;  // after "slots N-M: hole, left out: ", or "" for no hole line
};
void PrintTo(const HoleReport& c, std::ostream* out) { *out << c.name; }

class HoleReports : public SparseUserFile, public ::testing::WithParamInterface<HoleReport> {};

TEST_P(HoleReports, GiveOneLineForTheHole) {
  const HoleReport& report = GetParam();
  if (*report.config) WriteBytes(board_.root() / "NATALGEN.CFG", report.config);
  std::vector<std::string> arguments = {"--check"};
  arguments.insert(arguments.end(), report.options.begin(), report.options.end());
  const std::string before = TreeListing(board_.root());
  ChildEnd end = RunOn(board_, arguments);
  ASSERT_FALSE(end.timed_out) << "the holes were read";
  EXPECT_EQ(end.code, 0) << end.standard_error;
  const std::string hole = FirstHole(board_.user_file());
  const std::size_t at = end.standard_output.find(hole);
  if (*report.said) {
    ASSERT_NE(at, std::string::npos) << end.standard_output;
    EXPECT_EQ(end.standard_output.substr(at + hole.size(), std::string(report.said).size() + 1),
              std::string(report.said) + "\n");
  } else {
    EXPECT_EQ(at, std::string::npos) << end.standard_output;
  }
  // A line a slot stands for slots that hold data only.
  const std::regex slot_line("^[0-9]+ \"", std::regex::multiline);
  EXPECT_LT(std::distance(std::sregex_iterator(end.standard_output.begin(),
                                               end.standard_output.end(), slot_line),
                          std::sregex_iterator()),
            20);
  EXPECT_NE(end.standard_output.find("slots read: " + std::to_string(kSlots) + "\n"),
            std::string::npos);
  EXPECT_EQ(TreeListing(board_.root()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, HoleReports,
    ::testing::Values(HoleReport{"NoSettings", "", {}, "no name (length 0)"},
                      HoleReport{
                          "Exclusions",
                          "EXCLUDE=TWIT\r\n",
                          {},
                          "profile empty or longer than 10 while EXCLUDE= is set (length 0)"},
                      HoleReport{"LookingForAUser", "", {"--user", "Synthetic"}, ""}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Slot 2,147,483,647 is the last one read; standard error says the file holds more.
TEST(SlotBound, EndsTheRecordLoopWithAWarning) {
  FaultBoard board(3);
  PutUsersAt(board, kLastSlot);
  ChildEnd end = RunOn(board, {});
  ASSERT_FALSE(end.timed_out) << "the holes were read";
  EXPECT_EQ(end.code, 0) << end.standard_error;
  EXPECT_EQ(Lines(ReadBytes(board.out() / "TODAY.BIR")).size(), 4u);
  EXPECT_NE(end.standard_error.find("ALLUSERS.DAT) holds slots past slot 2147483647, the last a "
                                    "run reads; they are left out"),
            std::string::npos)
      << end.standard_error;
  EXPECT_NE(end.standard_error.find(" listed 4 of 2147483647 slots"), std::string::npos)
      << end.standard_error;
}

}  // namespace
}  // namespace natalgen::testing
