// DOS names as the emulator resolves them: for boards of host directories with long names,
// blanks, dots, case twins and a real name that looks like an alias, the real DOSBox is
// asked which directory each DOS name opens, and natalgen --check must report a user file
// named by that DOS name in the same directory. Skipped where dosbox cannot start.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "support/temp_dir.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

struct EmulatorLayout {
  const char* name;
  std::vector<std::string> directories;  // made in this order
  std::vector<std::string> dos_names;    // each asked of both
};
void PrintTo(const EmulatorLayout& c, std::ostream* out) { *out << c.name; }

// Runs DOSBox headless with the board as drive C: and the answers' directory as D:, the
// commands in its [autoexec]; false where it could not run.
bool RunTheEmulator(const fs::path& board, const fs::path& answers,
                    const std::vector<std::string>& commands) {
  std::string autoexec = "[autoexec]\r\nmount c \"" + board.string() + "\"\r\nmount d \"" +
                         answers.string() + "\"\r\n";
  for (const std::string& command : commands) autoexec += command + "\r\n";
  autoexec += "exit\r\n";
  WriteBytes(answers.parent_path() / "dosbox.conf", autoexec);
  ChildOptions options;
  options.arguments = {"-conf", (answers.parent_path() / "dosbox.conf").string(), "-noconsole"};
  options.directory = answers.parent_path();
  options.environment = {{"SDL_VIDEODRIVER", "dummy"},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"HOME", answers.parent_path().string()}};
  options.time_limit = std::chrono::seconds(30);
  const ChildEnd end = RunToEnd("/usr/bin/dosbox", options);
  return !end.timed_out && end.code == 0;
}

// Has DOSBox type each DOS path into D:\n.OUT (copy would read a "+" as joining two
// files): the n-th answer is what it typed, or nothing.
std::vector<std::string> AskTheEmulator(const fs::path& board, const fs::path& answers,
                                        const std::vector<std::string>& dos_paths) {
  std::vector<std::string> commands;
  for (std::size_t i = 0; i < dos_paths.size(); ++i) {
    commands.push_back("type \"" + dos_paths[i] + "\" > D:\\" + std::to_string(i) + ".OUT");
  }
  if (!RunTheEmulator(board, answers, commands)) return {};
  std::vector<std::string> opened;
  for (std::size_t i = 0; i < dos_paths.size(); ++i) {
    const fs::path answer = answers / (std::to_string(i) + ".OUT");
    std::string who = fs::exists(answer) ? ReadBytes(answer) : std::string();
    while (!who.empty() && (who.back() == '\n' || who.back() == '\r')) who.pop_back();
    // What type says of a file it cannot open goes to the same place.
    if (who.ends_with("not found.")) who.clear();
    opened.push_back(who);
  }
  return opened;
}

// The same for directories: which directory C:\NAME\WHO is in, for each DOS name.
std::vector<std::string> AskTheEmulatorForDirectories(const fs::path& board,
                                                      const fs::path& answers,
                                                      const std::vector<std::string>& dos_names) {
  std::vector<std::string> paths;
  for (const std::string& name : dos_names) paths.push_back("C:\\" + name + "\\WHO");
  return AskTheEmulator(board, answers, paths);
}

// A board of directories made in this order, each with a WHO that names it and a one-user
// ALLUSERS.DAT, on a file system of its own where one can be mounted: it lists its
// entries in a known order (the newest first); the directory's own order serves where
// none can be mounted.
class LayoutBoard {
 public:
  explicit LayoutBoard(const std::vector<std::string>& directories)
      : board_(work_.path() / "board"), answers_(work_.path() / "answers") {
    fs::create_directories(board_);
    fs::create_directories(answers_);
    mounted_ = mount("tmpfs", board_.c_str(), "tmpfs", 0, "size=4m") == 0;
    for (const std::string& directory : directories) {
      fs::create_directory(board_ / directory);
      WriteBytes(board_ / directory / "WHO", directory + "\n");
      WriteBytes(board_ / directory / "ALLUSERS.DAT", SyntheticUserFile(1));
      usleep(2000);
    }
  }
  ~LayoutBoard() {
    if (mounted_) umount2(board_.c_str(), MNT_DETACH);
  }
  LayoutBoard(const LayoutBoard&) = delete;
  LayoutBoard& operator=(const LayoutBoard&) = delete;
  const fs::path& board() const { return board_; }
  const fs::path& answers() const { return answers_; }

 private:
  ScopedTempDir work_;
  fs::path board_;
  fs::path answers_;
  bool mounted_ = false;
};

// The directory natalgen --check names for the user file of a MAKEWILD.DAT that names
// C:\NAME\, or none. It runs beside the board: an entry more in the board's directory
// could change which of two entries of one short name the emulator's search meets.
std::string AskNatalgen(const fs::path& board, const std::string& dos_name) {
  std::string record(256, '\0');
  const std::string directory = "C:\\" + dos_name + "\\";
  record[163] = static_cast<char>(directory.size());
  record.replace(164, directory.size(), directory);
  const fs::path beside = board.parent_path() / "natalgen";
  fs::create_directories(beside);
  WriteBytes(beside / "MAKEWILD.DAT", record);
  ChildOptions options;
  options.directory = beside;
  options.arguments = {"--check", "C:\\"};
  options.environment = {{"NATALGEN_DRIVES", "C=" + board.string()}};
  const ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  const std::string& report = end.standard_output;
  const std::string prefix = "(" + board.string() + "/";
  const std::size_t from = report.find(prefix);
  const std::size_t to = report.find("/ALLUSERS.DAT)", from);
  if (from == std::string::npos || to == std::string::npos) return {};
  return report.substr(from + prefix.size(), to - from - prefix.size());
}

class EmulatorNames : public ::testing::TestWithParam<EmulatorLayout> {};

TEST_P(EmulatorNames, FindTheDirectoryTheEmulatorOpens) {
  if (access("/usr/bin/dosbox", X_OK) != 0) GTEST_SKIP() << "dosbox is not installed";
  const EmulatorLayout& layout = GetParam();
  const LayoutBoard board(layout.directories);
  const std::vector<std::string> opened =
      AskTheEmulatorForDirectories(board.board(), board.answers(), layout.dos_names);
  if (opened.empty()) GTEST_SKIP() << "dosbox could not be started here";
  for (std::size_t i = 0; i < layout.dos_names.size(); ++i) {
    SCOPED_TRACE(layout.dos_names[i]);
    EXPECT_EQ(AskNatalgen(board.board(), layout.dos_names[i]), opened[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, EmulatorNames,
    ::testing::Values(
        EmulatorLayout{"LongNamesSharingAStem",
                       {"wildcat-data", "Wildcat Users", "Wildcat Board"},
                       {"WILDCA~1", "WILDCA~2", "WILDCA~3", "WILDCA~4"}},
        EmulatorLayout{"LongNamesTheOtherWayRound",
                       {"Wildcat Board", "Wildcat Users", "wildcat-data"},
                       {"WILDCA~1", "WILDCA~2", "WILDCA~3"}},
        // "a.b.c" keeps its name, which no DOS path gives (two dots).
        EmulatorLayout{"BlanksDotsAndPlus",
                       {"My Board", "a.b.c", "x+y", "readme.markdown", ".hidden", "a b"},
                       {"MYBOAR~1", "X+Y", "README~1.MAR", "HIDDEN~1", "AB~1"}},
        EmulatorLayout{"AnEightThreeNameBesideLongOnes",
                       {"WILDCAT", "Wildcat Users", "WILDCAT.OLD"},
                       {"WILDCAT", "WILDCA~1", "WILDCAT.OLD"}},
        EmulatorLayout{"ARealNameThatLooksLikeAnAlias",
                       {"Wildcat Users", "WILDCA~1", "Wildcat Board"},
                       {"WILDCA~1", "WILDCA~2"}},
        EmulatorLayout{"ARealAliasNameListedFirst",
                       {"Wildcat Board", "Wildcat Users", "WILDCA~1"},
                       {"WILDCA~1", "WILDCA~2"}},
        EmulatorLayout{"TheAliasOfACaseTwin", {"out", "Out"}, {"OUT~1"}},
        EmulatorLayout{
            "TenAndMore",
            {"longname1", "longname2", "longname3", "longname4", "longname5", "longname6",
             "longname7", "longname8", "longname9", "longname10", "longname11"},
            {"LONGNA~1", "LONGNA~9", "LONGN~10", "LONGN~11"}},
        // DOS cuts a name to 8.3 and drops its blanks before it looks.
        EmulatorLayout{"TheNameAsDosCutsIt",
                       {"DATAFILE", "wildcatb", "wildcatboard", "My Board", "myboard", "mybbs"},
                       {"DATAFILES", "WILDCATBOARD", "MY BOARD", "My Board", "my bbs", "datafile.s",
                        "MYBOAR~1"}},
        EmulatorLayout{"ClosingDots",
                       {"abc.", "Wildcat Users.", "end.with.dot.", "B.", "b"},
                       {"ABC", "abc.", "WILDCA~1", "END~1", "B", "B~1"}},
        // Names DOS refuses, or cuts to another name, open nothing.
        EmulatorLayout{
            "NamesTheEmulatorCannotOpen",
            {"a.b.c", "x,y", "x;y", "x=y", "x[y]", "\xc3\x84rger", ".hidden", "...", "a..b"},
            {"A.B.C", "a.b.c", "X,Y", "x;y", "X=Y", "X[Y]", "\xc3\x84RGER", ".hidden", "~1",
             "a..b"}},
        EmulatorLayout{"CaseTwinsAsTheEmulatorSeesThem",
                       {"Out", "out", "DATA", "Data", "data"},
                       {"OUT", "OUT~1", "DATA", "DATA~1", "DATA~2"}},
        // Two entries can show one short name; the emulator's halving search
        // of its sorted names decides which one it opens.
        EmulatorLayout{"OneShortNameForTwoEntries",
                       {"bbs.config", "bbsconfiguration", "bbs.configs", "bbs.cfg"},
                       {"BBS~1.CON", "BBS~2.CON", "BBS~1", "BBS.CFG"}},
        EmulatorLayout{"ARealAliasAmongItsNumbers",
                       {"longname1", "longname2", "longname3", "LONGNA~2"},
                       {"LONGNA~1", "LONGNA~2", "LONGNA~3"}},
        EmulatorLayout{"ARealAliasListedFirstAmongMany",
                       {"Wildcat Users", "Wildcat Board", "wildcat-data", "WILDCA~1"},
                       {"WILDCA~1", "WILDCA~2", "WILDCA~3", "WILDCA~4"}}),
    [](const auto& param) { return std::string(param.param.name); });

// The name of the current directory, as natalgen gives it when it looks for MAKEWILD.DAT
// there, is one DOSBox opens that very directory by: the alias it shows a long name by.
TEST(EmulatorNamesOfTheCurrentDirectory, OpenTheDirectoryTheRunIsIn) {
  if (access("/usr/bin/dosbox", X_OK) != 0) GTEST_SKIP() << "dosbox is not installed";
  const std::vector<std::string> directories = {"wildcatboard", "Wildcat Users", "wildcat-data",
                                                "WC30"};
  const LayoutBoard board(directories);
  std::vector<std::string> named;  // C:\...\WHO by the name natalgen gives each directory
  for (const std::string& directory : directories) {
    // A MAKEWILD.DAT that names nothing: the run's one line names where it was found.
    WriteBytes(board.board() / directory / "MAKEWILD.DAT", std::string(256, '\0'));
    ChildOptions options;
    options.directory = board.board() / directory;
    options.arguments = {"--check", "C:\\"};
    options.environment = {{"NATALGEN_DRIVES", "C=" + board.board().string()}};
    const std::string said = RunToEnd(NATALGEN_BINARY, options).standard_error;
    const std::size_t from = said.find("C:\\");
    const std::size_t to = said.find("\\MAKEWILD.DAT (", from);
    ASSERT_NE(to, std::string::npos) << said;
    named.push_back(said.substr(from, to - from) + "\\WHO");
  }
  const std::vector<std::string> opened = AskTheEmulator(board.board(), board.answers(), named);
  if (opened.empty()) GTEST_SKIP() << "dosbox could not be started here";
  for (std::size_t i = 0; i < directories.size(); ++i) {
    EXPECT_EQ(opened[i], directories[i]) << named[i];
  }
}

// TODAY.BIR goes where DOSBox writes C:\NAME\TODAY.BIR: the n-th DOS name's list is told
// by its text, and a name the emulator finds no directory for gets none (a run ends 73).
TEST(EmulatorNamesOfTheList, TheListGoesWhereTheEmulatorWritesIt) {
  if (access("/usr/bin/dosbox", X_OK) != 0) GTEST_SKIP() << "dosbox is not installed";
  const std::vector<std::string> directories = {"My Board", "myboard", "DATAFILE",
                                                "my bbs",   "Out",     "out"};
  const std::vector<std::string> dos_names = {"MY BOARD", "DATAFILES", "MY BBS", "OUT"};
  const LayoutBoard emulator(directories);
  std::vector<std::string> commands;
  for (std::size_t i = 0; i < dos_names.size(); ++i) {
    WriteBytes(emulator.answers() / (std::to_string(i) + ".SRC"), std::to_string(i));
    commands.push_back("copy D:\\" + std::to_string(i) + ".SRC \"C:\\" + dos_names[i] +
                       "\\TODAY.BIR\"");
  }
  if (!RunTheEmulator(emulator.board(), emulator.answers(), commands)) {
    GTEST_SKIP() << "dosbox could not be started here";
  }
  const LayoutBoard natalgen(directories);
  const fs::path beside = natalgen.board().parent_path() / "natalgen";
  fs::create_directories(beside);
  WriteBytes(beside / "ALLUSERS.DAT", SyntheticUserFile(1));
  for (std::size_t i = 0; i < dos_names.size(); ++i) {
    SCOPED_TRACE(dos_names[i]);
    ChildOptions options;
    options.directory = beside;
    options.arguments = {"C:\\" + dos_names[i] + "\\"};
    options.environment = {{"NATALGEN_DRIVES", "C=" + natalgen.board().string()}};
    const ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
    std::string written;
    for (const std::string& directory : directories) {
      const fs::path by_emulator = emulator.board() / directory / "TODAY.BIR";
      if (fs::exists(by_emulator) && ReadBytes(by_emulator) == std::to_string(i)) {
        written = directory;
      }
    }
    EXPECT_EQ(end.code, written.empty() ? 73 : 0) << end.standard_error;
    for (const std::string& directory : directories) {
      const bool here = fs::exists(natalgen.board() / directory / "TODAY.BIR");
      EXPECT_EQ(here, directory == written) << directory;
      fs::remove(natalgen.board() / directory / "TODAY.BIR");
    }
  }
}

// MAKEWILD.DAT naming C:\WC30 (no closing "\") names the user file C:\WC30ALLUSERS.DAT,
// which DOS cuts to WC30ALLU.DAT.
TEST(EmulatorNamesOfTheList, AUserFileNameIsCutToo) {
  if (access("/usr/bin/dosbox", X_OK) != 0) GTEST_SKIP() << "dosbox is not installed";
  const LayoutBoard board({});
  WriteBytes(board.board() / "WC30ALLU.DAT", SyntheticUserFile(1));
  const std::vector<std::string> opened =
      AskTheEmulator(board.board(), board.answers(), {"C:\\WC30ALLUSERS.DAT"});
  if (opened.empty()) GTEST_SKIP() << "dosbox could not be started here";
  EXPECT_EQ(opened[0], ReadBytes(board.board() / "WC30ALLU.DAT").substr(0, opened[0].size()));
  EXPECT_FALSE(opened[0].empty());
  std::string record(256, '\0');
  const std::string directory = "C:\\WC30";
  record[163] = static_cast<char>(directory.size());
  record.replace(164, directory.size(), directory);
  const fs::path beside = board.board().parent_path() / "natalgen";
  fs::create_directories(beside);
  WriteBytes(beside / "MAKEWILD.DAT", record);
  ChildOptions options;
  options.directory = beside;
  options.arguments = {"--check", "C:\\"};
  options.environment = {{"NATALGEN_DRIVES", "C=" + board.board().string()}};
  options.arguments = {"--check", "--json", "C:\\"};
  const ChildEnd json = RunToEnd(NATALGEN_BINARY, options);
  EXPECT_NE(json.standard_output.find("\"user_file_dos\":\"C:\\\\WC30ALLU.DAT\""),
            std::string::npos)
      << json.standard_output;
  options.arguments = {"--check", "C:\\"};
  const ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  EXPECT_NE(end.standard_output.find("user file: C:\\WC30ALLUSERS.DAT, to DOS C:\\WC30ALLU.DAT (" +
                                     (board.board() / "WC30ALLU.DAT").string() + ")"),
            std::string::npos)
      << end.standard_output;
}

// A host path typed on the command line is looked up as typed: its exact spelling wins over
// a directory whose name differs only in case.
TEST(TypedHostPath, ItsExactSpellingWins) {
  FaultBoard board(3);
  for (const char* name : {"Today", "today", "TODAY"}) fs::create_directory(board.root() / name);
  for (const char* typed : {"today", "Today", "TODAY"}) {
    SCOPED_TRACE(typed);
    ChildOptions options = board.Options();
    options.arguments = {(board.root() / typed).string() + "/"};
    const ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
    EXPECT_EQ(end.code, 0) << end.standard_error;
    EXPECT_TRUE(fs::exists(board.root() / typed / "TODAY.BIR"));
    for (const char* other : {"Today", "today", "TODAY"}) {
      if (std::string(other) != typed) {
        EXPECT_FALSE(fs::exists(board.root() / other / "TODAY.BIR"));
      }
    }
    fs::remove(board.root() / typed / "TODAY.BIR");
  }
}

}  // namespace
}  // namespace natalgen::testing
