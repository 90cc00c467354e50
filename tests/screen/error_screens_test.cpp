/*
 * Drives the program's endings inside the test process and checks what each leaves behind: exit
 * status, line on standard error, final screen and log. An ending leaves by throwing ProgramExit,
 * which the fixture's Run turns back into a status. The scripted console records tones and waits,
 * so the tests can tell an immediate end from a traceback. The closing tests check the time stamps
 * under chosen time zones.
 */
#include "screen/error_screens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <limits>

#include "screen/exit_program.h"
#include "state/exit_status.h"
#include "support/scoped_environment.h"
#include "support/screen_probe.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace natalgen {
namespace {

using testing::CurrentColours;
using testing::WindowRows;

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

class ErrorScreens : public ::testing::Test {
 protected:
  // The log name is relative, so the log lands in the current directory. TextAt relies on the 25
  // rows set here.
  void SetUp() override {
    s.Start.ErrorLogName = "NATALGEN.ERR";
    s.Display.Screen.Reset(25);
  }

  // Runs an ending and returns its exit status.
  template <typename Ending>
  int Run(Ending ending) {
    // Only ProgramExit is caught; any other exception goes on to the test framework and fails the
    // test. An ending that returns is a failure too, and -1 then stands in for the status.
    try {
      ending();
    } catch (const ProgramExit& exit) {
      return exit.status;
    }
    ADD_FAILURE() << "the ending returned";
    return -1;
  }

  // What a row showed before the exit's closing line break scrolled the 25-row screen
  // up by one.
  std::string TextAt(int row, int column, std::size_t length) {
    // Rows and columns count from 1, the string from 0: TextAt(22, 26, 28) reads 28 characters of
    // final row 21 from index 25. Use it only after an ending has run, and with a row of at least
    // 2.
    return s.Display.Screen.RowGlyphs(row - 1).substr(static_cast<std::size_t>(column - 1), length);
  }

  testing::ScopedTempDir dir;
  testing::ScopedScriptedConsole console;
  ProgramState s;
};

TEST_F(ErrorScreens, ECodeErrorShowsTheNumberAndEndsAtOnce) {
  s.ECode = 258;
  s.End.ExitReason = "cannot open ALLUSERS.DAT: file not found (ECode 258)";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run([&] { ReportECodeError(s); }), kStatusInputOutput);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "natalgen: cannot open ALLUSERS.DAT: file not found (ECode 258)\n");
  EXPECT_EQ(TextAt(22, 26, 28), "ECode error: 258, Element: 0");
  EXPECT_EQ(s.Display.Screen.At(22, 25).glyph, ' ');
  // No wait, no tone and no log entry: this sets the ending apart from the traceback below.
  EXPECT_EQ(console->dozes, 0);
  EXPECT_TRUE(console->tones.empty());
  EXPECT_FALSE(std::filesystem::exists("NATALGEN.ERR"));
}

TEST_F(ErrorScreens, TracebackShowsLogsAndWaits) {
  s.Install.MakewildPath = "C:\\WC30\\MAKEWILD.DAT";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run([&] { ReportMakewildError(s); }), kStatusMakewildNoDirectory);
  // Standard error gives a more exact reason than the screen, which only says that the file could
  // not be found.
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("names no user-file directory"));

  EXPECT_EQ(TextAt(20, 20, 40), "Unable to find MAKEWILD.DAT in DOS path.");
  EXPECT_EQ(TextAt(22, 19, 43), ">>PLEASE WRITE DOWN THE ERROR INFORMATION<<");
  EXPECT_EQ(TextAt(23, 12, 57), " Program will terminate in 5 seconds - or strike any key ");
  // Comparing the whole list fixes the order of the tones and rules out a third one.
  EXPECT_EQ(console->tones, (std::vector<std::pair<int, int>>{{660, 2}, {550, 2}}));
  EXPECT_GT(console->dozes, 0);  // the five-second wait ran

  const std::string log = testing::ReadFile("NATALGEN.ERR");
  // MatchesRegex must match the entire string, so nothing may precede the first line break or
  // follow the last rule.
  EXPECT_THAT(log, MatchesRegex("\r\n-{23}\r\nError occurred at: [0-2][0-9]:[0-5][0-9]:[0-5][0-9]"
                                " on [01][0-9]-[0-3][0-9]-20[0-9][0-9]\r\n"
                                "Unable to find MAKEWILD\\.DAT in DOS path\\.\r\n-{23}\r\n"));
}

TEST_F(ErrorScreens, TracebacksAppendOneEntryEach) {
  testing::WriteFile("NATALGEN.ERR", "earlier\r\n");
  ::testing::internal::CaptureStderr();
  Run([&] { ReportMakewildError(s); });
  Run([&] { ReportMakewildError(s); });
  ::testing::internal::GetCapturedStderr();
  const std::string log = testing::ReadFile("NATALGEN.ERR");
  EXPECT_EQ(log.rfind("earlier\r\n\r\n-----", 0), 0u);
  // One entry is an empty line, a rule, the time line, the message and a rule, each with its CR
  // LF: 2 + 25 + 43 + 42 + 25 = 137 bytes. With the 9 bytes already there, two entries make 283.
  const std::size_t entry = 2 + (23 + 2) +
                            (std::string("Error occurred at: hh:mm:ss on mm-dd-yyyy").size() + 2) +
                            (40 + 2) + (23 + 2);
  EXPECT_EQ(log.size(), 9 + 2 * entry);
}

TEST_F(ErrorScreens, UnwritableLogIsToldAndTheTracebackGoesOn) {
  // A directory under the log's name makes opening it for writing fail for every user, even one
  // whom file permissions do not stop.
  std::filesystem::create_directory("NATALGEN.ERR");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run([&] { ReportMakewildError(s); }), kStatusMakewildNoDirectory);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              MatchesRegex("natalgen: .*names no user-file directory.*; cannot open "
                           ".*NATALGEN.ERR: Is a directory; the entry was not logged\n"));
  EXPECT_EQ(TextAt(22, 19, 43), ">>PLEASE WRITE DOWN THE ERROR INFORMATION<<");
  EXPECT_EQ(TextAt(23, 12, 57), " Program will terminate in 5 seconds - or strike any key ");
  EXPECT_GT(console->dozes, 0);
  EXPECT_TRUE(std::filesystem::is_empty("NATALGEN.ERR"));
}

TEST_F(ErrorScreens, ErrorTrapOnA25RowScreenOnlyMovesTheCursor) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run([&] { ErrorTrap(s, kStatusErrorTrap, "cannot read NATALGEN.CFG"); }),
            kStatusErrorTrap);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "natalgen: cannot read NATALGEN.CFG\n");
  // The text stood on row 24 and moved up once, for the exit's line break, so the final screen has
  // it on row 23.
  EXPECT_EQ(TextAt(24, 1, 31), "Error has occurred in NATALGEN.");
  EXPECT_TRUE(console->finished);
}

TEST_F(ErrorScreens, ErrorTrapOnThe24RowFallbackScrollsTheScreen) {
  // The console reports no height here, and VideoRows has to come out as 24. The screen gets the
  // same height, so row 24 is its last and a line break there scrolls.
  console->rows = 0;
  s.Display.Screen.Reset(24);
  s.Display.Screen.MoveTo(1, 1);
  s.Display.Screen.Write("top row");
  ::testing::internal::CaptureStderr();
  Run([&] { ErrorTrap(s, kStatusErrorTrap, "failure"); });
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.Display.VideoRows, 24);
  // The trap's line break and the exit's each scroll the 24-row window once.
  EXPECT_EQ(s.Display.Screen.RowGlyphs(22).substr(0, 31), "Error has occurred in NATALGEN.");
  EXPECT_NE(s.Display.Screen.RowGlyphs(1).substr(0, 7), "top row");
}

TEST_F(ErrorScreens, ExitHandsBackThePlainScreenBelowTheFrame) {
  s.Display.Screen.SetWindow(1, 25);
  // Colours other than 7 on 0 are set first, so the check below shows that the exit itself puts
  // the plain ones back.
  s.Display.Screen.SetColours(14, 1);
  s.End.ExitStatus = kStatusListWritten;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run([&] { ExitProgram(s); }), kStatusListWritten);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(CurrentColours(s.Display.Screen), std::make_pair(7, 0));
  EXPECT_EQ(WindowRows(s.Display.Screen), std::make_pair(1, 25));
  EXPECT_EQ(s.Display.Screen.CursorRow(), 25);
  EXPECT_EQ(s.Display.Screen.CursorColumn(), 1);
}

// The log's time stamp, in local time; a moment the calendar does not reach (localtime
// gives nothing) must not bring the traceback down.
TEST(LogTimeStamp, IsTheLocalTimeAndDateOrDashes) {
  testing::ScopedEnvironment zone("TZ", "UTC0");
  // The C library may keep the former zone until tzset reads TZ again, so it must follow each
  // change of the variable.
  tzset();
  EXPECT_EQ(LogTimeStamp(811692309), "14:05:09 on 09-21-1995");
  EXPECT_EQ(LogTimeStamp(0), "00:00:00 on 01-01-1970");
  // The year of such a moment does not fit the calendar structure. The dashes keep the stamp at
  // its usual 22 characters.
  EXPECT_EQ(LogTimeStamp(std::numeric_limits<std::int64_t>::max()), "--:--:-- on ----------");
  EXPECT_EQ(LogTimeStamp(std::numeric_limits<std::int64_t>::min()), "--:--:-- on ----------");
}

// The nightly line's time stamp: local time and its offset from UTC, east and west, across
// a change of date and of year.
TEST(LocalTimeWithOffset, IsTheLocalTimeAndItsOffset) {
  // In a POSIX TZ value the sign is reversed: EST5 lies five hours west and is shown as -0500. So
  // 04:15:09 UTC on 3 January becomes 23:15:09 on the 2nd. NST3:30 takes moment 0 back into 1969
  // and checks the minutes of a negative offset.
  const struct {
    const char* zone;
    std::int64_t seconds;
    const char* shown;
  } kCases[] = {
      {"UTC0", 1798949709, "2027-01-03 04:15:09 +0000"},
      {"CET-1", 1798949709, "2027-01-03 05:15:09 +0100"},
      {"EST5", 1798949709, "2027-01-02 23:15:09 -0500"},
      {"IST-5:30", 1798949709, "2027-01-03 09:45:09 +0530"},
      {"NST3:30", 0, "1969-12-31 20:30:00 -0330"},
      {"UTC-14", 1798919999, "2027-01-03 09:59:59 +1400"},
      {"UTC12", 1798919999, "2027-01-02 07:59:59 -1200"},
      {"UTC0", 951782400, "2000-02-29 00:00:00 +0000"},
  };
  for (const auto& c : kCases) {
    testing::ScopedEnvironment zone("TZ", c.zone);
    tzset();
    EXPECT_EQ(LocalTimeWithOffset(c.seconds), c.shown) << c.zone;
  }
  // The zone of the last case ended with the loop, so the C library has to read TZ once more.
  tzset();
  EXPECT_EQ(LocalTimeWithOffset(std::numeric_limits<std::int64_t>::max()),
            "---------- --:--:-- -----");
}

}  // namespace
}  // namespace natalgen
