// The run as a shell's job in a real terminal: stopped with Ctrl-Z and sent on in the
// background, started with & while the terminal stops background writers, and a terminal
// that changes its size while the run waits.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "terminal/pty_session.h"
#include "terminal/screen_checks.h"
#include "user_file_builder.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

constexpr milliseconds kSoon(5000);

bool LineAtATime(const termios& modes) {
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

class RunAsJob : public ::testing::Test {
 protected:
  // A 3.x ALLUSERS.DAT of one user followed by empty records, which keep the run busy for
  // a while, and OUT\ for TODAY.BIR.
  RunAsJob() {
    fixtures::UserFile file;
    fixtures::UserRecord user;
    user.name = "PAT SAMPLE";
    user.town = "ALBANY";
    user.birthday = fixtures::StoredBirthday(3, 1962, 7, 4);
    file.records.push_back(user);
    fixtures::WriteUserFile(file, (dir_.path() / "ALLUSERS.DAT").string());
    fs::resize_file(dir_.path() / "ALLUSERS.DAT",
                    static_cast<std::uintmax_t>(file.record_length) * 2000000);
    fs::create_directory(dir_.path() / "OUT");
  }

  PtyOptions Options() const {
    PtyOptions options;
    options.directory = dir_.path();
    options.arguments = {"C:\\OUT\\"};
    options.environment = {{"NATALGEN_DRIVES", "C=" + dir_.path().string()}};
    options.as_job = true;
    return options;
  }

  bool ListWritten() const { return fs::exists(dir_.path() / "OUT" / "TODAY.BIR"); }

  ScopedTempDir dir_;
};

TEST_F(RunAsJob, AfterCtrlZAndBgItFinishesWithoutTakingTheTerminal) {
  PtySession session(NATALGEN_BINARY, Options());
  ASSERT_TRUE(session.WaitForText("Record No:", kSoon)) << session.Screen().ScreenText();
  session.Send("\x1a");  // Ctrl-Z
  ASSERT_TRUE(session.WaitForJobStop(kSoon)) << "Ctrl-Z did not stop the run";
  EXPECT_TRUE(LineAtATime(session.Modes()));
  const std::size_t stopped_at = session.Transcript().size();

  session.Background();
  const auto end = session.WaitForExit(milliseconds(30000));
  ASSERT_TRUE(end.has_value()) << "the run stopped again in the background";
  EXPECT_FALSE(end->signalled) << *end;
  EXPECT_EQ(end->code, 0) << *end;
  EXPECT_TRUE(ListWritten());
  EXPECT_TRUE(LineAtATime(session.Modes())) << "the keyboard modes were set from the background";
  EXPECT_EQ(session.Transcript().substr(stopped_at), "") << "drawn over the shell's screen";
}

TEST_F(RunAsJob, AfterCtrlZBgAndFgItTakesTheTerminalAndDrawsAfresh) {
  PtySession session(NATALGEN_BINARY, Options());
  ASSERT_TRUE(session.WaitForText("Record No:", kSoon)) << session.Screen().ScreenText();
  session.Send("\x1a");
  ASSERT_TRUE(session.WaitForJobStop(kSoon));
  session.Background();
  session.Screen().Feed("\x1b[2J");  // the shell's screen
  session.Foreground();
  ASSERT_TRUE(session.WaitForText("Record No:", kSoon) || session.WaitForText("complete", kSoon))
      << session.Screen().ScreenText();
  const auto end = session.WaitForExit(milliseconds(30000));
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0) << *end;
  EXPECT_TRUE(ListWritten());
}

// Started with & while the terminal stops background writers: the run stops at its first
// drawing, and a kill (the signal, then SIGCONT, as a shell's kill sends them) must end it.
TEST_F(RunAsJob, StartedInTheBackgroundUnderTostopAKillEndsIt) {
  PtyOptions options = Options();
  options.job_in_background = true;
  options.stop_background_output = true;
  PtySession session(NATALGEN_BINARY, options);
  ASSERT_TRUE(session.WaitForJobStop(kSoon)) << "the run did not stop at its first drawing";
  session.Signal(SIGTERM);
  session.Signal(SIGCONT);
  const auto end = session.WaitForExit(kSoon);
  ASSERT_TRUE(end.has_value()) << "the run hung in its signal handler";
  EXPECT_TRUE(end->signalled && end->signal == SIGTERM) << *end;
  EXPECT_FALSE(ListWritten());
  EXPECT_TRUE(fs::is_empty(dir_.path() / "OUT")) << "a temporary file was left behind";
}

// A resize during the 3-second wait of an advice screen draws the screen again at once.
TEST(ResizedTerminal, IsDrawnAgainAtOnceDuringAWait) {
  ScopedTempDir dir;  // no NATALGEN.CFG and no argument: the instruction screen
  PtyOptions options;
  options.directory = dir.path();
  PtySession session(NATALGEN_BINARY, options);
  ASSERT_TRUE(session.WaitForText("DRIVE and PATH", kSoon)) << session.Screen().ScreenText();
  session.Screen().Feed("\x1b[2J");  // a terminal that lost its picture in the resize
  const auto resized = Clock::now();
  session.Resize(25, 100);
  ASSERT_TRUE(session.WaitForText("DRIVE and PATH", milliseconds(1000)))
      << "not drawn again within a second";
  EXPECT_TRUE(Frame(session.Screen(), 1, 25));
  EXPECT_LT(Clock::now() - resized, milliseconds(1000));
  ASSERT_TRUE(session.WaitForExit(kSoon).has_value());
}

}  // namespace
}  // namespace natalgen::testing
