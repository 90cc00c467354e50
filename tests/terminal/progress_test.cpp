// A run that writes TODAY.BIR, in a real terminal: the progress display while the records
// are read, a caller's name that holds control bytes, and the completion message.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "terminal/pty_session.h"
#include "terminal/screen_checks.h"
#include "user_file_builder.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

// A name that would clear the screen and retitle the window if its bytes reached the
// terminal as they are; name casing makes it "A\x1b[2j\x1b]2;owned\x07z".
const std::string kHostileName = "A\x1b[2J\x1b]2;OWNED\x07Z";
// How it must show: the code page 437 glyphs of ESC (a left arrow) and BEL (a bullet).
const std::string kHostileNameShown = "A\xe2\x86\x90[2j\xe2\x86\x90]2;owned\xe2\x80\xa2z";

// Records this long keep the data written for a long run small.
constexpr std::int32_t kLongRecord = 32767;

class RunInTerminal : public ::testing::TestWithParam<int> {
 protected:
  int Rows() const { return GetParam(); }

  // A 3.x ALLUSERS.DAT whose one user is followed by `empty_slots` empty records, which
  // keep the loop busy while the progress display still shows that user.
  void WriteBoard(long empty_slots) {
    fixtures::UserFile file;
    file.record_length = kLongRecord;
    fixtures::UserRecord user;
    user.name = kHostileName;
    user.town =
        "MONTR\x82"
        "AL";  // an accented letter of code page 437
    user.state = "QC";
    user.birthday = fixtures::StoredBirthday(3, 1962, 7, 4);
    file.records.push_back(user);
    fixtures::WriteUserFile(file, (dir_.path() / "ALLUSERS.DAT").string());
    fixtures::AppendEmptySlots((dir_.path() / "ALLUSERS.DAT").string(), kLongRecord,
                               2 + empty_slots);
    fs::create_directory(dir_.path() / "OUT");
  }

  PtySession& Start() {
    PtyOptions options;
    options.directory = dir_.path();
    options.rows = Rows();
    options.arguments = {"C:\\OUT\\"};
    options.environment = {{"NATALGEN_DRIVES", "C=" + dir_.path().string()}};
    session_.emplace(NATALGEN_BINARY, options);
    return *session_;
  }

  // The value of the "Record No: " field, or -1 when it shows none.
  static long RecordNumberShown(const EmulatedTerminal& screen) {
    if (screen.FindInRow(10, "Record No: ") != 12) return -1;
    std::string value = InsideText(screen, 10).substr(21);
    value = value.substr(0, value.find("  ", value.find_first_not_of(' ')));
    static const std::regex kNumber(R"( *[0-9]{1,3}(,[0-9]{3})*)");
    if (!std::regex_match(value, kNumber)) return -2;
    value.erase(
        std::remove_if(value.begin(), value.end(), [](char c) { return c == ',' || c == ' '; }),
        value.end());
    return std::stol(value);
  }

  // Reads what a held run wrote before it was held.
  static void Settle(PtySession& session) {
    session.WaitUntil([] { return false; }, milliseconds(30));
  }

  ScopedTempDir dir_;
  std::optional<PtySession> session_;
};

TEST_P(RunInTerminal, ShowsTheProgressWhileReading) {
  WriteBoard(12500);  // as long to read as 400,000 records of 1,024 bytes
  PtySession& session = Start();
  EmulatedTerminal& screen = session.Screen();
  long first = -1;
  ASSERT_TRUE(session.WaitUntil([&] { return (first = RecordNumberShown(screen)) > 1; },
                                milliseconds(10000)))
      << "no record number during the run\n"
      << screen.ScreenText();
  // The run reads a board of empty records far quicker than the screen can be looked at: it is held
  // while the screen is read, then let go on in short steps until the number moves.
  session.Signal(SIGSTOP);
  Settle(session);
  ASSERT_TRUE(session.Running()) << "the run ended before the screen could be read";

  EXPECT_TRUE(Frame(screen, 1, Rows()));
  EXPECT_EQ(screen.FindInRow(8, "Reading data from ALLUSERS.DAT"), 12) << screen.ScreenText();
  EXPECT_EQ(screen.FindInRow(12, "User name: "), 12);
  EXPECT_EQ(screen.FindInRow(14, " Location: "), 12);
  EXPECT_EQ(screen.FindInRow(18, " Birthday: "), 12);
  EXPECT_TRUE(BlankInside(screen, 16)) << "no alias field without an alias mode";
  EXPECT_EQ(screen.FindInRow(14,
                             "Montr\xc3\xa9"
                             "al, QC"),
            23)
      << screen.ScreenText();
  EXPECT_EQ(screen.FindInRow(18, "07/04/62"), 23);

  // The control bytes of the name show as glyphs and do nothing to the terminal.
  EXPECT_EQ(screen.FindInRow(12, kHostileNameShown), 23) << screen.ScreenText();
  EXPECT_EQ(screen.Title(), "");
  EXPECT_EQ(session.Transcript().find("\x1b]"), std::string::npos);
  EXPECT_EQ(session.Transcript().find('\x07'), std::string::npos);

  // The steps start short and grow: on a loaded machine a sleep may last many times what it
  // asks for, and one step of a millisecond at once could be the rest of the run.
  first = RecordNumberShown(screen);
  long later = first;
  for (int step = 1; step <= 1000 && later <= first && session.Running(); ++step) {
    session.Signal(SIGCONT);
    std::this_thread::sleep_for(std::chrono::microseconds(std::min(10 * step, 1000)));
    session.Signal(SIGSTOP);
    Settle(session);
    later = RecordNumberShown(screen);
  }
  EXPECT_GT(later, first) << "the record number stands still\n" << screen.ScreenText();
  session.Signal(SIGCONT);

  auto end = session.WaitForExit(milliseconds(60000));
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0) << *end;
}

TEST_P(RunInTerminal, EndsWithTheCompletionMessageCentredOnRow12) {
  WriteBoard(0);
  PtySession& session = Start();
  auto end = session.WaitForExit(milliseconds(10000));
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0) << *end;
  const EmulatedTerminal& screen = session.Screen();
  // The exit's line break has scrolled the frame up by one row; the line that says what was
  // listed is left out, since standard error is the terminal the screen is on, and the
  // banner stays.
  const int shift = -1;
  EXPECT_EQ(BottomFrameRow(screen), Rows() + shift) << screen.ScreenText();
  EXPECT_TRUE(Frame(screen, 1 + shift, Rows() + shift));
  EXPECT_TRUE(CentredOn(screen, 12 + shift, "File output is complete."));
  for (int row = 6; row <= 23; ++row) {
    if (row != 12) {
      EXPECT_TRUE(BlankInside(screen, row + shift)) << "row " << row << "\n" << screen.ScreenText();
    }
  }
  EXPECT_EQ(screen.FindRow(" listed 1 of 1 slots in "), 0) << screen.ScreenText();
  EXPECT_NE(screen.FindRow(kBannerLine1), 0) << screen.ScreenText();
  EXPECT_TRUE(fs::exists(dir_.path() / "OUT" / "TODAY.BIR"));
}

INSTANTIATE_TEST_SUITE_P(Rows, RunInTerminal, ::testing::Values(25, 24), [](const auto& case_info) {
  return std::to_string(case_info.param) + "Rows";
});

}  // namespace
}  // namespace natalgen::testing
