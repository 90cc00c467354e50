/*
 * Checks how the directory of the list is settled and turned into the full name of TODAY.BIR. One
 * table calls SetOutputName alone on a directory already in s.Config. The other puts only a
 * command tail into the state and runs ReadConfiguration, which either returns with the name set
 * or throws ProgramExit with a status.
 */
#include "run/configuration.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/exit_program.h"
#include "state/exit_status.h"
#include "support/scoped_drive_map.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace natalgen {
namespace {

struct OutputNameCase {
  const char* name;
  std::string directory;
  std::string output_directory;
  std::string output_file_path;
};
// The case by its name in test results, not as the bytes of the object.
void PrintTo(const OutputNameCase& c, std::ostream* out) { *out << c.name; }

class OutputName : public ::testing::TestWithParam<OutputNameCase> {};

// SetOutputName rewrites OutputDirectory in place as well as building the file path from it, so
// both are compared.
TEST_P(OutputName, ClosesTheDirectoryOnce) {
  ProgramState s;
  s.Config.OutputDirectory = GetParam().directory;
  SetOutputName(s);
  EXPECT_EQ(s.Config.OutputDirectory, GetParam().output_directory);
  EXPECT_EQ(s.Config.OutputFilePath, GetParam().output_file_path);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputName,
    ::testing::Values(
        OutputNameCase{"Unclosed", "C:\\BBS\\TODAY", "C:\\BBS\\TODAY\\",
                       "C:\\BBS\\TODAY\\TODAY.BIR"},
        OutputNameCase{"Root", "C:\\", "C:\\", "C:\\TODAY.BIR"},
        OutputNameCase{"BlanksAtBothEnds", "  C:\\TODAY  ", "C:\\TODAY\\", "C:\\TODAY\\TODAY.BIR"},
        OutputNameCase{"ClosedThenBlank", "C:\\TODAY\\ ", "C:\\TODAY\\", "C:\\TODAY\\TODAY.BIR"},
        OutputNameCase{"HostDirectory", "/SRV/BBS/TODAY", "/SRV/BBS/TODAY/",
                       "/SRV/BBS/TODAY/TODAY.BIR"},
        OutputNameCase{"ClosedHostDirectory", "/SRV/BBS/", "/SRV/BBS/", "/SRV/BBS/TODAY.BIR"}),
    [](const ::testing::TestParamInfo<OutputNameCase>& case_info) { return case_info.param.name; });

struct CommandTailCase {
  const char* name;
  std::string tail;
  int status;  // -1: the stage returns
  std::string output_file_path;
};
// The case by its name in test results, not as the bytes of the object.
void PrintTo(const CommandTailCase& c, std::ostream* out) { *out << c.name; }

// In a board without NATALGEN.CFG and without a search path, only the tail counts.
class CommandTail : public ::testing::TestWithParam<CommandTailCase> {
 protected:
  // Members are destroyed in reverse order, so the directory outlasts the drive map and the
  // changed environment.
  testing::ScopedTempDir board_;
  testing::ScopedDriveMap drives_{""};
  testing::ScopedEnvironment path_{"PATH", nullptr};
};

TEST_P(CommandTail, NamesTheDirectoryOnlyWithDriveOrHostRoot) {
  const CommandTailCase& c = GetParam();
  ProgramState s;
  // The screen is set up before the call because the cases that end the run read row 12 back from
  // it.
  s.Display.Screen.Reset(25);
  s.Config.CommandTail = c.tail;
  // Stays -1 if ReadConfiguration returns, which is how the table marks a tail that is accepted.
  int status = -1;
  try {
    ReadConfiguration(s);
  } catch (const ProgramExit& exit) {
    // Catching the exit here keeps the state at hand, so the screen and the reason can still be
    // examined.
    status = exit.status;
  }
  EXPECT_EQ(status, c.status);
  // Where the run ends, this also checks that no file name was set beforehand.
  EXPECT_EQ(s.Config.OutputFilePath, c.output_file_path);
  if (status == kStatusNoOutputDirectory) {
    // The example is 43 characters long and begins at column 18 counted from 0, so it fills
    // columns 18 to 60.
    EXPECT_EQ(s.Display.Screen.RowGlyphs(12).substr(18, 43),
              "NATALGEN -- example:    >NATALGEN C:\\TODAY\\");
    EXPECT_NE(s.End.ExitReason.find("no output directory"), std::string::npos) << s.End.ExitReason;
  }
}

// An accepted tail begins with a drive letter, colon and backslash, or with a slash. "C:TODAY"
// lacks the backslash, and in "TODAY C:\X\" the drive comes too late.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandTail,
    ::testing::Values(
        CommandTailCase{"DriveAndDirectory", "C:\\TODAY\\", -1, "C:\\TODAY\\TODAY.BIR"},
        CommandTailCase{"DriveRoot", "C:\\", -1, "C:\\TODAY.BIR"},
        CommandTailCase{"HostDirectory", "/SRV/BBS/TODAY/", -1, "/SRV/BBS/TODAY/TODAY.BIR"},
        CommandTailCase{"Empty", "", kStatusNoOutputDirectory, ""},
        CommandTailCase{"NoBackslash", "C:TODAY", kStatusNoOutputDirectory, ""},
        CommandTailCase{"NoDrive", "TODAY\\", kStatusNoOutputDirectory, ""},
        CommandTailCase{"NetworkName", "\\\\SERVER\\TODAY\\", kStatusNoOutputDirectory, ""},
        CommandTailCase{"ColonLater", "TODAY C:\\X\\", kStatusNoOutputDirectory, ""}),
    [](const ::testing::TestParamInfo<CommandTailCase>& case_info) {
      return case_info.param.name;
    });

}  // namespace
}  // namespace natalgen
