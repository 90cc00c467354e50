// The run as a shell's job in a real terminal: stopped with Ctrl-Z and sent on in the
// background or the foreground (also with standard input not the terminal), started with &
// while the terminal stops background writers, and a terminal that changes its size while
// the run waits.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>

#include "support/temp_dir.h"
#include "terminal/pty_session.h"
#include "terminal/screen_checks.h"
#include "user_file_builder.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

constexpr milliseconds kSoon(5000);
// Records this long keep the data written for a long run small.
constexpr std::int32_t kLongRecord = 32767;

bool LineAtATime(const termios& modes) {
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

class RunAsJob : public ::testing::Test {
 protected:
  // A 3.x ALLUSERS.DAT of one user followed by empty records, which keep the run busy for
  // a while, and OUT\ for TODAY.BIR.
  RunAsJob() {
    fixtures::UserFile file;
    file.record_length = kLongRecord;
    fixtures::UserRecord user;
    user.name = "PAT SAMPLE";
    user.town = "ALBANY";
    user.birthday = fixtures::StoredBirthday(3, 1962, 7, 4);
    file.records.push_back(user);
    fixtures::WriteUserFile(file, (dir_.path() / "ALLUSERS.DAT").string());
    // As long to read as two million records of 1,024 bytes.
    fixtures::AppendEmptySlots((dir_.path() / "ALLUSERS.DAT").string(), kLongRecord, 62500);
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
  // Only the line that says what was listed, as any background job's line on standard error.
  EXPECT_TRUE(std::regex_match(
      session.Transcript().substr(stopped_at),
      std::regex("natalgen: [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4} "
                 "listed [0-9]+ of [0-9]+ slots in [0-9]+\\.[0-9][0-9] s: [^\x1b]*\r\n")))
      << "drawn over the shell's screen: " << session.Transcript().substr(stopped_at);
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

// How the run is stopped in the foreground: Ctrl-Z typed, or one of the stop signals that a
// read or a change of the terminal from the background brings, sent by kill.
struct Stop {
  const char* name;
  int signal;  // 0: Ctrl-Z typed at the terminal
};

void PrintTo(const Stop& stop, std::ostream* out) { *out << stop.name; }

class StoppedInTheForeground : public RunAsJob, public ::testing::WithParamInterface<Stop> {};

// With standard input not a terminal, job control goes by the terminal the screen is on:
// the stop hands it back for the shell's prompt below the frame, in the shell's colours and
// with the cursor shown, and fg draws the frame afresh over what the shell wrote.
TEST_P(StoppedInTheForeground, WithInputFromDevNullHandsTheScreenBackAndFgDrawsItAfresh) {
  PtyOptions options = Options();
  options.input_from_dev_null = true;
  PtySession session(NATALGEN_BINARY, options);
  EmulatedTerminal& screen = session.Screen();
  ASSERT_TRUE(session.WaitForText("Record No:", kSoon)) << screen.ScreenText();
  EXPECT_EQ(session.Modes().c_lflag & ECHO, 0u) << "what is typed would land in the frame";
  if (GetParam().signal == 0) {
    session.Send("\x1a");
  } else {
    session.Signal(GetParam().signal);
  }
  ASSERT_TRUE(session.WaitForJobStop(kSoon)) << "the run did not stop";
  EXPECT_TRUE(SameModes(session.Modes(), session.ModesBefore()));
  EXPECT_TRUE(screen.CursorVisible());
  const int prompt_row = screen.CursorRow();
  EXPECT_GT(prompt_row, BottomFrameRow(screen)) << screen.ScreenText();
  EXPECT_EQ(screen.CursorColumn(), 1);
  screen.Feed("$ ");  // the shell's prompt
  const TerminalColours prompt = screen.ColoursAt(prompt_row, 1);
  EXPECT_TRUE(prompt.default_foreground && prompt.default_background)
      << "the prompt in the program's colours";

  screen.Feed("fg\r\n");
  session.Foreground();
  ASSERT_TRUE(
      session.WaitUntil([&] { return Frame(screen, 1, 25) && screen.FindRow("$ fg") == 0; }, kSoon))
      << "the frame is not drawn afresh\n"
      << screen.ScreenText();
  const auto end = session.WaitForExit(milliseconds(30000));
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0) << *end;
  EXPECT_TRUE(ListWritten());
  EXPECT_TRUE(SameModes(session.Modes(), session.ModesBefore()));
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedInTheForeground,
                         ::testing::Values(Stop{"CtrlZ", 0}, Stop{"SIGTTIN", SIGTTIN},
                                           Stop{"SIGTTOU", SIGTTOU}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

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
  // The drawing arrives in pieces: wait for the whole frame, not its first words.
  ASSERT_TRUE(session.WaitUntil(
      [&] {
        return Frame(session.Screen(), 1, 25) && session.Screen().FindRow("DRIVE and PATH") > 0;
      },
      milliseconds(1000)))
      << "not drawn again within a second\n"
      << session.Screen().ScreenText();
  EXPECT_LT(Clock::now() - resized, milliseconds(1000));
  ASSERT_TRUE(session.WaitForExit(kSoon).has_value());
}

}  // namespace
}  // namespace natalgen::testing
