// The emulator reading itself: what the terminal tests rely on when they read colours.

#include "terminal/emulated_terminal.h"

#include <gtest/gtest.h>

#include "terminal/pty_session.h"

namespace natalgen::testing {
namespace {

TEST(EmulatedTerminal, ReadsGlyphsAndPcColoursBackWhereTheyWereWritten) {
  EmulatedTerminal terminal(25, 80);
  // Bright cyan on blue, then bold yellow (brown made bright) on blue, as xterm colours.
  terminal.Feed("\x1b[2;5H\x1b[96;44m\xe2\x95\x94\x1b[1;33mA\x1b[0m");
  EXPECT_EQ(terminal.GlyphAt(2, 5), U'\u2554');
  EXPECT_EQ(terminal.ColoursAt(2, 5).foreground, 11);
  EXPECT_EQ(terminal.ColoursAt(2, 5).background, 1);
  EXPECT_EQ(terminal.ColoursAt(2, 6).foreground, 14);
  EXPECT_TRUE(terminal.ColoursAt(2, 7).default_foreground);
  EXPECT_EQ(terminal.FindInRow(2,
                               "\xe2\x95\x94"
                               "A"),
            5);
  EXPECT_EQ(terminal.CursorRow(), 2);
  EXPECT_EQ(terminal.CursorColumn(), 7);
}

}  // namespace
}  // namespace natalgen::testing

namespace natalgen::testing {
namespace {

TEST(PtySession, ShowsWhatAProgramWritesAndHowItEnded) {
  PtyOptions options;
  options.directory = "/";
  options.arguments = {"-c", "printf '\\033[3;10Hready'; read key; exit 3"};
  PtySession session("/bin/sh", options);
  ASSERT_TRUE(session.WaitForText("ready", milliseconds(5000))) << session.Screen().ScreenText();
  EXPECT_EQ(session.Screen().FindInRow(3, "ready"), 10);
  EXPECT_NE(session.Modes().c_lflag & ICANON, 0u);
  session.Send("\r");
  auto end = session.WaitForExit(milliseconds(5000));
  ASSERT_TRUE(end.has_value());
  EXPECT_FALSE(end->signalled) << *end;
  EXPECT_EQ(end->code, 3) << *end;
}

}  // namespace
}  // namespace natalgen::testing
