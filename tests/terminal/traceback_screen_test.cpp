// The traceback screen in a terminal: MAKEWILD.DAT names no user-file directory.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"
#include "terminal/pty_session.h"
#include "terminal/screen_checks.h"

namespace natalgen::testing {
namespace {

constexpr std::string_view kErrorText = "Unable to find MAKEWILD.DAT in DOS path.";
constexpr std::string_view kWriteItDown = ">>PLEASE WRITE DOWN THE ERROR INFORMATION<<";
// The notice carries a space at both ends, and the centring counts them: 57 characters start at
// column 40 - 28 = 12, so the P of "Program" is expected at column 13. That is why the test
// searches for substr(1) and adds 1 to the centred column.
constexpr std::string_view kNotice = " Program will terminate in 5 seconds - or strike any key ";

TEST(TracebackScreenInTerminal, ShowsTheErrorRingsTwiceAndEndsOnAKey) {
  ScopedTempDir dir;
  {
    std::ofstream makewild(dir.path() / "MAKEWILD.DAT", std::ios::binary);
    makewild << std::string(256, '\0');  // a length byte of 0 at offset 163
  }
  PtyOptions options;
  options.directory = dir.path();
  PtySession session(NATALGEN_BINARY, options);
  const EmulatedTerminal& screen = session.Screen();
  // The screen arrives in pieces: wait for its last ones, not the notice's first words.
  ASSERT_TRUE(session.WaitUntil(
      [&] {
        return screen.FindRow(kNotice.substr(1)) > 0 && Frame(screen, 1, 25) && screen.Bells() >= 2;
      },
      milliseconds(5000)))
      << screen.ScreenText();
  EXPECT_TRUE(CentredOn(screen, 20, kErrorText));
  EXPECT_TRUE(BlankInside(screen, 21));
  EXPECT_TRUE(CentredOn(screen, 22, kWriteItDown));
  EXPECT_EQ(screen.FindInRow(23, kNotice.substr(1)), CentredColumn(kNotice.size()) + 1);
  EXPECT_TRUE(Frame(screen, 1, 25));
  // The wait accepts two or more bells, while this check fails on a third one that has arrived by
  // now.
  EXPECT_EQ(screen.Bells(), 2);

  // The clock is read before the key is sent, so the 300 ms limit below covers the key's delivery
  // as well as the program's exit.
  const auto sent = Clock::now();
  session.Send(" ");
  auto end = session.WaitForExit(milliseconds(3000));
  ASSERT_TRUE(end.has_value());
  // The code stays -1 when a signal ended the program, so 65 also proves an ordinary exit.
  EXPECT_EQ(end->code, 65) << *end;
  EXPECT_LT(std::chrono::duration_cast<milliseconds>(end->at - sent).count(), 300);
  // Binary mode keeps the "\r\n" that the search below looks for.
  std::ifstream log(dir.path() / "NATALGEN.ERR", std::ios::binary);
  const std::string entry((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(entry.find(std::string(kErrorText) + "\r\n"), std::string::npos) << entry;
}

}  // namespace
}  // namespace natalgen::testing
