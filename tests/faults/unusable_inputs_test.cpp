// Inputs that are not files a board keeps: a device, a pipe, a huge configuration. Each
// fails at once, before anything is read for long, and leaves TODAY.BIR as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "faults/child_run.h"
#include "faults/fault_board.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

// What is put in place of the input. The first three are refused for not being regular files;
// kLarge is a regular file and is refused for its length.
enum class Kind { kLinkToZero, kLinkToRandom, kFifo, kLarge };

struct UnusableInput {
  const char* name;
  const char* file;  // in the board's directory, where the run starts
  Kind kind;
  // The exit status expected: 74 where a data file is unusable, 78 where the configuration is.
  int status;
  const char* said;  // part of the line on standard error
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure, not
// the bytes of the struct.
void PrintTo(const UnusableInput& c, std::ostream* out) { *out << c.name; }

class UnusableInputs : public ::testing::TestWithParam<UnusableInput> {};

TEST_P(UnusableInputs, FailAtOnceAndLeaveTheListAsItWas) {
  const UnusableInput& input = GetParam();
  FaultBoard board(50);
  const fs::path path = board.root() / input.file;
  // The name has to be free, as create_symlink and mkfifo both fail on one that exists. Removing a
  // file that is not there is no error, so this holds for inputs the board does not make too.
  fs::remove(path);
  // The board's own user file goes as well, so that the run is left with USERFILE.DAT as its user
  // file.
  if (std::string(input.file) == "USERFILE.DAT") fs::remove(board.user_file());
  switch (input.kind) {
    case Kind::kLinkToZero:
      fs::create_symlink("/dev/zero", path);
      break;
    case Kind::kLinkToRandom:
      fs::create_symlink("/dev/urandom", path);
      break;
    case Kind::kFifo:
      // No process holds the writing end, so a plain blocking open for reading would wait here
      // until the time limit.
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case Kind::kLarge:
      // The first line is 14 bytes with its line end, then come 70000 blanks and 2 bytes more:
      // 70016, the length the message must give, over the limit of 65536.
      WriteBytes(path, "PATH=C:\\OUT\\\r\n" + std::string(70000, ' ') + "\r\n");
      break;
  }
  ChildOptions options = board.Options();
  // Reading a device that never ends, or waiting on a FIFO, would hang the test; the limit turns
  // that into timed_out.
  options.time_limit = std::chrono::seconds(10);
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  // Asserted first, because the status and message of a run stopped by the limit would say nothing
  // about how it treats the input.
  ASSERT_FALSE(end.timed_out) << "the run went on reading";
  EXPECT_EQ(end.code, input.status) << end.standard_error;
  EXPECT_NE(end.standard_error.find(input.said), std::string::npos) << end.standard_error;
  EXPECT_EQ(ReadBytes(board.out() / "TODAY.BIR"), kEarlierList);
  EXPECT_TRUE(board.Leftovers().empty());
}

// A link's message names the device it leads to, while a FIFO stands at the name itself and has no
// second path to give. The data files' messages carry an ECode, the configuration's do not.
INSTANTIATE_TEST_SUITE_P(
    Inputs, UnusableInputs,
    ::testing::Values(UnusableInput{"UserFileIsDevZero", "ALLUSERS.DAT", Kind::kLinkToZero, 74,
                                    "ALLUSERS.DAT): /dev/zero: a character device, not a "
                                    "regular file (ECode 261)"},
                      UnusableInput{"UserFileIsDevUrandom", "ALLUSERS.DAT", Kind::kLinkToRandom, 74,
                                    "ALLUSERS.DAT): /dev/urandom: a character device, not a "
                                    "regular file (ECode 261)"},
                      UnusableInput{"UserFileIsAFifo", "ALLUSERS.DAT", Kind::kFifo, 74,
                                    "ALLUSERS.DAT): a FIFO, not a regular file (ECode 261)"},
                      UnusableInput{"OldUserFileIsDevZero", "USERFILE.DAT", Kind::kLinkToZero, 74,
                                    "USERFILE.DAT): /dev/zero: a character device, not a "
                                    "regular file (ECode 261)"},
                      UnusableInput{"MakewildIsDevZero", "MAKEWILD.DAT", Kind::kLinkToZero, 74,
                                    "MAKEWILD.DAT): /dev/zero: a character device, not a "
                                    "regular file (ECode 261)"},
                      UnusableInput{"ConfigIsDevZero", "NATALGEN.CFG", Kind::kLinkToZero, 78,
                                    "NATALGEN.CFG: /dev/zero: a character device, not a regular "
                                    "file"},
                      UnusableInput{"ConfigIsAFifo", "NATALGEN.CFG", Kind::kFifo, 78,
                                    "NATALGEN.CFG: a FIFO, not a regular file"},
                      UnusableInput{"ConfigIsTooLarge", "NATALGEN.CFG", Kind::kLarge, 78,
                                    "NATALGEN.CFG): it is 70016 bytes long, more than the 65536 a "
                                    "configuration file may have"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A current directory whose name is longer than the host's PATH_MAX cannot be read: the run
// says so, instead of saying that the user file in it does not exist.
TEST(LongCurrentDirectory, IsSaidToBeUnreadable) {
  FaultBoard board(5);
  // Declared after the board, so it is destroyed before it: the deep tree is gone when the board
  // cleans up, also when an ASSERT returns early. Its top is the name of level 0, 250 times 'a'.
  struct RemoveDeep {
    fs::path top;
    ~RemoveDeep() { EXPECT_EQ(std::system(("rm -rf '" + top.string() + "'").c_str()), 0); }
  } remove_deep{board.root() / std::string(250, 'a')};
  fs::path deep = board.root();
  // Made one level at a time from the one above, as no name this long is taken whole.
  int above = open(deep.c_str(), O_RDONLY | O_DIRECTORY);
  // Each level adds 250 letters and a separator, so 18 levels add 18 * 251 = 4518 characters, over
  // Linux's PATH_MAX of 4096, while each single name stays within the 255 a component may have.
  for (int level = 0; level < 18; ++level) {
    const std::string part(250, static_cast<char>('a' + level));
    ASSERT_EQ(mkdirat(above, part.c_str(), 0755), 0);
    const int below = openat(above, part.c_str(), O_RDONLY | O_DIRECTORY);
    // The upper directory is closed only after openat has used it, so no more than two descriptors
    // are open at a time.
    close(above);
    above = below;
    deep /= part;
  }
  close(above);
  // Guards the premise: with a shorter path the run could read its current directory and the test
  // would prove nothing.
  ASSERT_GT(deep.string().size(), static_cast<std::size_t>(PATH_MAX));

  ChildOptions options = board.Options();
  options.directory = deep;
  // The output directory is given by its full path, as a relative one would depend on the
  // directory that cannot be read.
  options.arguments = {board.out().string() + "/"};
  options.time_limit = std::chrono::seconds(10);
  ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  ASSERT_FALSE(end.timed_out);
  EXPECT_EQ(end.code, 66) << end.standard_error;
  EXPECT_NE(end.standard_error.find("natalgen: no user file: the current directory could not be "
                                    "read"),
            std::string::npos)
      << end.standard_error;
  EXPECT_EQ(ReadBytes(board.out() / "TODAY.BIR"), kEarlierList);
}

}  // namespace
}  // namespace natalgen::testing
