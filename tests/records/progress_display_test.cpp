#include "records/progress_display.h"

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <memory>

#include "dos/console.h"
#include "records/record_stage.h"
#include "screen/frame.h"
#include "screen/screen_notes.h"
#include "state/exit_status.h"

namespace natalgen::testing {
namespace {

using fixtures::UserRecord;

// Keeps the rows of every screen the program asks to be shown. One that is never due to
// draw stands for a run without a terminal.
class RecordingConsole final : public dos::Console {
 public:
  explicit RecordingConsole(std::vector<std::vector<std::string>>& shown, bool due = true)
      : shown_(shown), due_(due) {}
  int DisplayRows() override { return 25; }
  bool ColourDisplay() override { return false; }
  bool Attended() override { return false; }
  void Show(const dos::TextScreen& screen, bool) override {
    std::vector<std::string> rows(static_cast<std::size_t>(screen.Rows()) + 1);
    for (int row = 1; row <= screen.Rows(); ++row) {
      rows[static_cast<std::size_t>(row)] = screen.RowGlyphs(row);
    }
    shown_.push_back(std::move(rows));
  }
  bool KeyStruck() override { return false; }
  long HundredthsSinceMidnight() override { return 0; }
  void Doze() override {}
  void Tone(int, int) override {}
  void Finish(const dos::TextScreen&) override {}
  bool DrawDue() override { return due_; }

 private:
  std::vector<std::vector<std::string>>& shown_;
  bool due_;
};

class ProgressDisplayTest : public RecordStageTest {
 protected:
  ProgressDisplayTest() {
    dos::InstallConsole(std::make_unique<RecordingConsole>(shown));
    DrawFrame(s);
  }
  ~ProgressDisplayTest() override { dos::InstallConsole(nullptr); }

  // Columns from..to of a row of the screen shown before the read of record `number`.
  std::string ShownBefore(std::int64_t number, int row, int from, int to) const {
    return shown.at(static_cast<std::size_t>(number - 1))
        .at(static_cast<std::size_t>(row))
        .substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
  }

  std::vector<std::vector<std::string>> shown;
};

TEST_F(ProgressDisplayTest, ShowsEachRecordsFieldsBehindTheLabels) {
  UserRecord pat = User("PAT SAMPLE", "ALBANY");
  pat.state = "ny";
  pat.alias = "Zorro";
  s.Config.AliasMode = AliasUse::kBoth;
  ASSERT_EQ(Run(FileOf(3, {pat})), kStatusListWritten);
  ASSERT_EQ(shown.size(), 2u);  // before the read of record 1 and of the short record 2

  const std::string path = s.Install.UserFilePath.substr(0, 78 - 30 + 1);
  EXPECT_EQ(ShownBefore(2, 8, 12, 29 + static_cast<int>(path.size())), "Reading data from " + path);
  EXPECT_EQ(ShownBefore(1, 10, 12, 28), "Record No:      1");
  EXPECT_EQ(ShownBefore(2, 10, 12, 28), "Record No:      2");
  EXPECT_EQ(ShownBefore(2, 12, 12, 59), "User name: Pat Sample" + std::string(27, ' '));
  EXPECT_EQ(ShownBefore(2, 14, 12, 63), " Location: Albany, NY" + std::string(31, ' '));
  EXPECT_EQ(ShownBefore(2, 16, 12, 47), "    Alias: Zorro" + std::string(20, ' '));
  EXPECT_EQ(ShownBefore(2, 18, 12, 30), " Birthday: 07/04/62");
}

TEST_F(ProgressDisplayTest, TheAliasRowStaysEmptyWithoutAliasHandling) {
  ASSERT_EQ(Run(FileOf(3, {User("PAT", "ALBANY")})), kStatusListWritten);
  EXPECT_EQ(ShownBefore(2, 16, 2, 78), std::string(77, ' '));
}

TEST_F(ProgressDisplayTest, ASkippedRecordChangesOnlyTheFieldsItReached) {
  UserRecord hidden = User("LEE", "OMAHA");
  hidden.flags = 8;
  UserRecord nameless_town = User("KIM", "");
  ASSERT_EQ(Run(FileOf(3, {User("PAT", "ALBANY"), hidden, nameless_town})), kStatusListWritten);
  EXPECT_EQ(ShownBefore(3, 10, 23, 28), "     3");
  EXPECT_EQ(ShownBefore(3, 12, 23, 25), "Pat");
  EXPECT_EQ(ShownBefore(4, 12, 23, 25), "Kim");
  EXPECT_EQ(ShownBefore(4, 14, 23, 28), "Albany");
}

TEST_F(ProgressDisplayTest, AShortTownLeavesNothingOfALongerOneBefore) {
  // 37 bytes, the most a 2.x town has, shown as 38 characters with its state.
  ASSERT_EQ(Run(FileOf(2, {User("PAT", std::string(34, 'F') + " ZZ", 2), User("LEE", "NYC", 2)})),
            kStatusListWritten);
  EXPECT_EQ(ShownBefore(2, 14, 23, 60), "F" + std::string(33, 'f') + ", ZZ");
  EXPECT_EQ(ShownBefore(3, 14, 23, 78), "Nyc" + std::string(53, ' '));
}

TEST_F(ProgressDisplayTest, ALongTownIsCutAtTheFrameButWholeInTheList) {
  const std::string town(120, 'W');
  ASSERT_EQ(Run(FileOf(3, {User("PAT", town)})), kStatusListWritten);
  const std::string shown_town = "W" + std::string(116, 'w') + "www";
  EXPECT_EQ(ShownBefore(2, 14, 23, 78), shown_town.substr(0, 56));
  EXPECT_EQ(ShownBefore(2, 14, 79, 79), "\xBA");
  EXPECT_EQ(ReadFile(OutputFile()), "B07041962 Pat, from " + shown_town + "\r\n");
}

// One run of the record stage in a board of its own, on a console that draws every
// screen it is shown or on one that never draws before the end (no terminal).
class StageRun final : public RecordStageTest {
 public:
  explicit StageRun(bool drawn) {
    dos::InstallConsole(std::make_unique<RecordingConsole>(shown, drawn));
    DrawFrame(s);
  }
  ~StageRun() override { dos::InstallConsole(nullptr); }
  void TestBody() override {}

  using RecordStageTest::dir;
  using RecordStageTest::Run;
  using RecordStageTest::RunOn;
  using RecordStageTest::s;

  std::vector<std::vector<std::string>> shown;
};

// TODAY.BIR and the files beside it may grow to at most bytes for its lifetime.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    saved_signal_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_signal_);
  }

 private:
  rlimit saved_{};
  void (*saved_signal_)(int) = nullptr;
};

struct StageEnding {
  const char* name;
  int status;
  std::function<int(StageRun&)> run;
};
// The case by its name in test results, not as the bytes of the object.
void PrintTo(const StageEnding& c, std::ostream* out) { *out << c.name; }

fixtures::UserFile SyntheticFile(int version, std::int64_t users) {
  fixtures::UserFile file;
  file.version = version;
  file.synthetic_records = users;
  return file;
}

const StageEnding kStageEndings[] = {
    {"TheEndOfTheFile", kStatusListWritten,
     [](StageRun& r) {
       return r.Run(FileOf(3, {User("PAT", "ALBANY"), User("LEE", "OMAHA")}));
     }},
    {"ACheckRunWhoseLastUserHasNoTown", kStatusListWritten,
     [](StageRun& r) {
       r.s.Check.CheckOnly = true;
       ::testing::internal::CaptureStdout();
       const int status = r.Run(FileOf(3, {User("PAT", "ALBANY"), User("KIM", "")}));
       ::testing::internal::GetCapturedStdout();
       return status;
     }},
    {"AReadFailingPartWay", kStatusInputOutput,
     [](StageRun& r) {
       const std::string path = (r.dir.path() / "ALLUSERS.DAT").string();
       fixtures::WriteUserFile(SyntheticFile(3, 1200), path);
       FailReadsPast(700 * 1024, EACCES);
       return r.RunOn(path, 3);
     }},
    {"AListThatCannotGrowPartWay", kStatusInputOutput,
     [](StageRun& r) {
       const std::string path = (r.dir.path() / "USERFILE.DAT").string();
       fixtures::WriteUserFile(SyntheticFile(2, 4000), path);
       // Far less than the lines the run writes before it is done reading.
       FileSizeLimit limit(20 * 1024);
       return r.RunOn(path, 2);
     }},
};

class StageEndingTest : public ::testing::TestWithParam<StageEnding> {};

// Without a terminal the progress goes into the screen only when the stage ends; the
// screen it leaves (cells, colours, cursor) is the one that writing every value at once
// leaves, on a terminal that drew each record.
TEST_P(StageEndingTest, LeavesTheScreenThatDrawingEveryRecordLeaves) {
  const StageEnding& ending = GetParam();
  StageRun drawn(true);
  ASSERT_EQ(ending.run(drawn), ending.status) << drawn.s.End.ExitReason;
  StopFailingReads();
  StageRun undrawn(false);
  ASSERT_EQ(ending.run(undrawn), ending.status) << undrawn.s.End.ExitReason;
  ASSERT_GT(drawn.shown.size(), 1u);
  ASSERT_LE(undrawn.shown.size(), 1u);  // at most the frame, before the first record

  const dos::TextScreen& expected = drawn.s.Display.Screen;
  const dos::TextScreen& screen = undrawn.s.Display.Screen;
  // The boards' directories, and so the blanks behind them, are all that may differ.
  const auto glyphs = [](const StageRun& run, int row) {
    std::string text = run.s.Display.Screen.RowGlyphs(row);
    const std::string dir = run.dir.path().string();
    const std::size_t at = text.find(dir);
    if (at == std::string::npos) return text;
    text.replace(at, dir.size(), "DIR");
    const std::size_t end = text.find_last_not_of(" \xBA");
    return text.substr(0, end + 1);
  };
  for (int row = 1; row <= expected.Rows(); ++row) {
    ASSERT_EQ(glyphs(undrawn, row), glyphs(drawn, row)) << "row " << row;
    for (int column = 1; column <= dos::TextScreen::kColumns; ++column) {
      const dos::Cell cell = screen.At(row, column), expected_cell = expected.At(row, column);
      ASSERT_EQ(cell.foreground, expected_cell.foreground) << row << "," << column;
      ASSERT_EQ(cell.background, expected_cell.background) << row << "," << column;
    }
  }
  EXPECT_EQ(screen.CursorRow(), expected.CursorRow());
  EXPECT_EQ(screen.CursorColumn(), expected.CursorColumn());
}

INSTANTIATE_TEST_SUITE_P(Endings, StageEndingTest, ::testing::ValuesIn(kStageEndings),
                         [](const ::testing::TestParamInfo<StageEnding>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(ProgressDisplayTest, RecordNumbersHaveCommasBetweenThousandsInSixColumnsOrMore) {
  ShowProgressLabels(s);
  const std::pair<std::int64_t, const char*> cases[] = {
      {1, "     1"},       {999, "   999"},        {1000, " 1,000"},
      {32767, "32,767"},   {32768, "32,768"},      {99999, "99,999"},
      {100000, "100,000"}, {200001, "200,001"},    {1234567, "1,234,567"},
      {0, "     0"},       {1002003, "1,002,003"}, {INT64_MAX, "9,223,372,036,854,775,807"}};
  for (const auto& [number, text] : cases) {
    s.Access.RecordNumber = number;
    NoteRecordNumber(s);
    TakeScreenNotes(s);
    EXPECT_EQ(s.Display.Screen.RowGlyphs(10).substr(22, std::string(text).size()), text) << number;
  }
}

}  // namespace
}  // namespace natalgen::testing
