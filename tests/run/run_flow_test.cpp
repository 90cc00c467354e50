#include "run/run_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "dos/console.h"
#include "state/exit_status.h"
#include "support/scoped_drive_map.h"
#include "support/scoped_environment.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace natalgen {
namespace {

// A whole run inside the test process, in a fresh board directory with no search path. The
// display has 25 rows, so the line break of the exit scrolls the final screen up by one.
class WholeRun : public ::testing::Test {
 protected:
  testing::ScopedTempDir board_;
  testing::ScopedDriveMap drives_{""};
  testing::ScopedEnvironment path_{"PATH", nullptr};
  testing::ScopedScriptedConsole console_;
  ProgramState s;
};

TEST_F(WholeRun, WithoutOutputDirectoryShowsTheInstructionsUnderTheBanner) {
  testing::WriteFile("TODAY.BIR", "kept\r\n");

  EXPECT_EQ(RunNatalgen(s), kStatusNoOutputDirectory);

  EXPECT_EQ(s.Display.Screen.RowGlyphs(1).substr(11, 57),
            " NATALGEN, version 3.10, for use with Wildcat! 3.x & 2.x ");
  EXPECT_EQ(s.Display.Screen.RowGlyphs(9).substr(17, 44),
            "You MUST indicate the DRIVE and PATH for the");
  EXPECT_EQ(s.Display.Screen.RowGlyphs(14).substr(19, 40),
            "NATALGEN.  See the DOC file for details.");
  EXPECT_EQ(s.End.ExitStatus, kStatusNoOutputDirectory);
  EXPECT_NE(s.End.ExitReason.find("no output directory"), std::string::npos) << s.End.ExitReason;
  EXPECT_TRUE(console_->finished);
  EXPECT_EQ(testing::ReadFile("TODAY.BIR"), "kept\r\n");
}

TEST_F(WholeRun, ErrorTrapCatchesAConfigurationThatCannotBeRead) {
  std::filesystem::create_directory("NATALGEN.CFG");

  EXPECT_EQ(RunNatalgen(s), kStatusConfiguration);

  EXPECT_EQ(s.Display.Screen.RowGlyphs(23).substr(0, 31), "Error has occurred in NATALGEN.");
  EXPECT_NE(s.End.ExitReason.find("NATALGEN.CFG"), std::string::npos) << s.End.ExitReason;
  EXPECT_TRUE(console_->finished);
}

}  // namespace
}  // namespace natalgen
