// --check in a real terminal: no frame is drawn and no wait is made, even where a real run
// would show an advice screen for three seconds.

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "terminal/pty_session.h"

namespace natalgen::testing {
namespace {

TEST(CheckInTerminal, DrawsNoFrameAndWaitsForNothing) {
  ScopedTempDir dir;
  PtyOptions options;
  options.directory = dir.path();
  options.arguments = {"--check"};
  const Clock::time_point started = Clock::now();
  PtySession session(NATALGEN_BINARY, options);
  const std::optional<ProcessEnd> end = session.WaitForExit(milliseconds(10000));
  ASSERT_TRUE(end.has_value());
  ASSERT_FALSE(end->signalled);
  EXPECT_EQ(end->code, 64);
  EXPECT_LT(end->at - started, milliseconds(2000));
  const std::string screen = session.Screen().ScreenText();
  EXPECT_EQ(screen.find("\u2550"), std::string::npos) << screen;  // the frame's double line
  EXPECT_EQ(session.Screen().FindRow("You MUST indicate"), 0) << screen;
  EXPECT_NE(session.Screen().FindRow("natalgen: no output directory"), 0) << screen;
}

}  // namespace
}  // namespace natalgen::testing
