/*
 * Checks the centred message line, the rounding of clock time to tenths, the timed wait and the
 * tones, with a scripted clock, keyboard and speaker. Input is passed in Display fields, and the
 * calls write there too: ShowMessageLine leaves the text as shown and TimedWait leaves 0 seconds.
 * The console's clock counts hundredths of a second since midnight and moves on during a wait, so
 * exact end times can be asserted. A wait is measured in changes of TenthCount, ten for each
 * second, which is why its rounding decides when waits end.
 */
#include "screen/message_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/scripted_console.h"

namespace natalgen {
namespace {

using testing::ScopedScriptedConsole;

// An hour is 360000 hundredths of a second.
constexpr long kNoon = 12 * 360000L;
// One past the last time of a day: the scripted clock goes back to 0 here.
constexpr long kMidnight = 24 * 360000L;

class MessageLineTest : public ::testing::Test {
 protected:
  MessageLineTest() { s.Display.Screen.Reset(25); }
  ScopedScriptedConsole console;
  ProgramState s;
};

struct CentreCase {
  std::size_t length;
  int first_column;
};
void PrintTo(const CentreCase& c, std::ostream* out) { *out << c.length << " characters"; }

class CentreTest : public MessageLineTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(CentreTest, StartsAtColumn40LessHalfTheLength) {
  const std::string text(GetParam().length, 'm');
  s.Display.Screen.MoveTo(12, 5);
  s.Display.MessageLine = text;
  ShowMessageLine(s);
  const std::string row = s.Display.Screen.RowGlyphs(12);
  // At most 76 characters are shown, and the text is cut before it is centred: 77 becomes 76, so
  // it starts at 40 - 38 = 2.
  const std::string shown = text.substr(0, 76);
  EXPECT_EQ(row.find('m'), static_cast<std::size_t>(GetParam().first_column - 1));
  EXPECT_EQ(row.substr(static_cast<std::size_t>(GetParam().first_column - 1), shown.size()), shown);
  // Counting over the whole row shows that nothing was written outside the expected stretch.
  EXPECT_EQ(std::count(row.begin(), row.end(), 'm'), static_cast<long>(shown.size()));
  EXPECT_EQ(s.Display.MessageLine, shown);
  EXPECT_EQ(s.Display.Screen.CursorRow(), 12);
}

INSTANTIATE_TEST_SUITE_P(Lengths, CentreTest,
                         ::testing::Values(CentreCase{1, 40}, CentreCase{2, 39}, CentreCase{57, 12},
                                           CentreCase{75, 3}, CentreCase{76, 2}, CentreCase{77, 2},
                                           CentreCase{200, 2}),
                         [](const auto& case_info) {
                           return "length_" + std::to_string(case_info.param.length);
                         });

TEST_F(MessageLineTest, AnEmptyTextPutsTheCursorInColumn40) {
  // MessageLine is still empty, so half its length is 0 and the start column is 40 itself.
  s.Display.Screen.MoveTo(7, 1);
  ShowMessageLine(s);
  EXPECT_EQ(s.Display.Screen.CursorRow(), 7);
  EXPECT_EQ(s.Display.Screen.CursorColumn(), 40);
  EXPECT_EQ(s.Display.Screen.RowGlyphs(7), std::string(80, ' '));
}

TEST_F(MessageLineTest, AShortTextOverALongOneLeavesTheLongOnesEnds) {
  s.Display.Screen.MoveToRow(10);
  s.Display.MessageLine = std::string(40, 'L');
  ShowMessageLine(s);
  s.Display.MessageLine = "ok";
  ShowMessageLine(s);
  // Forty characters fill columns 20 to 59 and "ok" takes 39 and 40, which leaves 19 on either
  // side.
  EXPECT_EQ(s.Display.Screen.RowGlyphs(10).substr(19, 40),
            std::string(19, 'L') + "ok" + std::string(19, 'L'));
}

TEST(TenthCount, RoundsTiesToEvenAndWrapsAt1000) {
  struct Case {
    long hundredths;
    int tenths;
  };
  // 15 is 1.5 tenths and goes up to 2, while 25 is 2.5 and goes down to 2. 9995 rounds to 1000,
  // which wraps to 0.
  for (const Case& c : {Case{0, 0}, Case{4, 0}, Case{5, 0}, Case{6, 1}, Case{14, 1}, Case{15, 2},
                        Case{25, 2}, Case{26, 3}, Case{9985, 998}, Case{9994, 999}, Case{9995, 0},
                        Case{kNoon, 0}, Case{kMidnight - 6, 999}, Case{kMidnight - 5, 0}}) {
    EXPECT_EQ(TenthCount(c.hundredths), c.tenths) << c.hundredths;
  }
}

TEST_F(MessageLineTest, ZeroSecondsReturnsAtOnceWithoutReadingAKey) {
  // Time 0 has passed, so this key is already waiting; it must still be there after the call.
  console->key_times = {0};
  s.Display.WaitSeconds = 0;
  TimedWait(s);
  EXPECT_EQ(console->dozes, 0);
  EXPECT_EQ(console->key_times.size(), 1u);
  EXPECT_EQ(s.Display.WaitSeconds, 0);
}

// From noon, even-numbered changes fall at ten times their number less 5: the 2nd at 15, the 50th
// at 495. That is why the wait ends 5 hundredths short of five seconds.
TEST_F(MessageLineTest, FiveSecondsIsFiftyChangesOfTheTenthCount) {
  s.Display.WaitSeconds = 5;
  TimedWait(s);
  // From noon the count changes at +6, +15, +26, +35, ...: the 50th change is at +495.
  EXPECT_EQ(console->now, kNoon + 495);
  EXPECT_EQ(s.Display.WaitSeconds, 0);
  EXPECT_GE(console->shows, 1) << "the screen is brought up to date before the wait";
}

TEST_F(MessageLineTest, AKeyEndsTheWaitAtTheEndOfItsStepAndIsTaken) {
  struct Case {
    long key_at;  // hundredths after the start
    long ends_at;
  };
  // Ties go to even: 12:00:00.05 is still the same tenth, .06 is the next one.
  for (const Case& c : {Case{5, 6}, Case{6, 6}, Case{7, 15}, Case{100, 106}}) {
    console->now = kNoon;
    // The second key lies beyond the three-second wait, so it must remain. A key at 7 has missed
    // the change at 6 and is noticed at 15.
    console->key_times = {kNoon + c.key_at, kNoon + 2000};
    s.Display.WaitSeconds = 3;
    TimedWait(s);
    EXPECT_EQ(console->now, kNoon + c.ends_at) << c.key_at;
    EXPECT_EQ(console->key_times.size(), 1u) << "only the one key is taken";
  }
}

TEST_F(MessageLineTest, AKeyAlreadyWaitingEndsTheWaitAfterTheFirstStep) {
  // Starting between two changes shortens the first step: the next change is at 6, only 3 later.
  console->now = kNoon + 3;
  console->key_times = {0};
  s.Display.WaitSeconds = 5;
  TimedWait(s);
  EXPECT_EQ(console->now, kNoon + 6);
  EXPECT_TRUE(console->key_times.empty());
}

TEST_F(MessageLineTest, AWaitAcrossMidnightEndsOnTime) {
  // Five changes fall before midnight and five after. The step from 999 to 0 counts like the
  // others, so the clock's return to 0 does not lengthen the wait.
  console->now = kMidnight - 50;  // 23:59:59.50
  s.Display.WaitSeconds = 1;
  TimedWait(s);
  // Changes at -45 (even tie up), -34, -25, -14, -5 (to 0), 6, 15, 26, 35, 46.
  EXPECT_EQ(console->now, 46);
}

TEST_F(MessageLineTest, NobodyAtTheConsoleMeansNoWaitAndNoTone) {
  console->attended = false;
  // A key is waiting, yet it must stay unread when nobody is there.
  console->key_times = {0};
  s.Display.WaitSeconds = 5;
  TimedWait(s);
  EXPECT_EQ(console->dozes, 0);
  EXPECT_EQ(console->key_times.size(), 1u);
  EXPECT_EQ(s.Display.WaitSeconds, 0);
  s.Display.ToneFrequency = 660;
  PlayTone(s);
  EXPECT_TRUE(console->tones.empty());
}

TEST_F(MessageLineTest, TonesSoundInOrderForTwoTicksAfterTheScreenIsShown) {
  s.Display.ToneFrequency = 660;
  PlayTone(s);
  EXPECT_EQ(console->shows, 1);
  s.Display.ToneFrequency = 550;
  PlayTone(s);
  // Each pair is a frequency and its length in ticks, in the order played.
  EXPECT_EQ(console->tones, (std::vector<std::pair<int, int>>{{660, 2}, {550, 2}}));
}

}  // namespace
}  // namespace natalgen
