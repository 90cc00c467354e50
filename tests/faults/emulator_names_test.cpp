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

// Runs DOSBox headless on the board as drive C: with the answers' directory as D:, and
// has it type C:\NAME\WHO into D:\n.OUT for each DOS name (copy would read a "+" as
// joining two files): the n-th answer is the directory it opened, or none.
std::vector<std::string> AskTheEmulator(const fs::path& board, const fs::path& answers,
                                        const std::vector<std::string>& dos_names) {
  std::string autoexec = "[autoexec]\r\nmount c \"" + board.string() + "\"\r\nmount d \"" +
                         answers.string() + "\"\r\n";
  for (std::size_t i = 0; i < dos_names.size(); ++i) {
    autoexec += "type C:\\" + dos_names[i] + "\\WHO > D:\\" + std::to_string(i) + ".OUT\r\n";
  }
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
  std::vector<std::string> opened;
  for (std::size_t i = 0; i < dos_names.size(); ++i) {
    const fs::path answer = answers / (std::to_string(i) + ".OUT");
    std::string who = fs::exists(answer) ? ReadBytes(answer) : std::string();
    while (!who.empty() && (who.back() == '\n' || who.back() == '\r')) who.pop_back();
    // What type says of a file it cannot open goes to the same place.
    if (who.ends_with("not found.")) who.clear();
    opened.push_back(who);
  }
  if (end.timed_out || end.code != 0) opened.clear();
  return opened;
}

// The directory natalgen --check names for the user file of a MAKEWILD.DAT that names
// C:\NAME\, or none.
std::string AskNatalgen(const fs::path& board, const std::string& dos_name) {
  std::string record(256, '\0');
  const std::string directory = "C:\\" + dos_name + "\\";
  record[163] = static_cast<char>(directory.size());
  record.replace(164, directory.size(), directory);
  WriteBytes(board / "MAKEWILD.DAT", record);
  ChildOptions options;
  options.directory = board;
  options.arguments = {"--check", "C:\\"};
  options.environment = {{"NATALGEN_DRIVES", "C=" + board.string()}};
  const ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  fs::remove(board / "MAKEWILD.DAT");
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
  ScopedTempDir work;
  const fs::path board = work.path() / "board";
  const fs::path answers = work.path() / "answers";
  fs::create_directories(board);
  fs::create_directories(answers);
  // A file system of its own lists its entries in a known order (the newest first); the
  // directory's own order serves where none can be mounted.
  const bool mounted = mount("tmpfs", board.c_str(), "tmpfs", 0, "size=4m") == 0;
  struct Unmount {
    fs::path at;
    bool mounted;
    ~Unmount() {
      if (mounted) umount2(at.c_str(), MNT_DETACH);
    }
  } unmount{board, mounted};
  for (const std::string& directory : layout.directories) {
    fs::create_directory(board / directory);
    WriteBytes(board / directory / "WHO", directory + "\n");
    WriteBytes(board / directory / "ALLUSERS.DAT", SyntheticUserFile(1));
    usleep(2000);
  }
  const std::vector<std::string> opened = AskTheEmulator(board, answers, layout.dos_names);
  if (opened.empty()) GTEST_SKIP() << "dosbox could not be started here";
  for (std::size_t i = 0; i < layout.dos_names.size(); ++i) {
    SCOPED_TRACE(layout.dos_names[i]);
    EXPECT_EQ(AskNatalgen(board, layout.dos_names[i]), opened[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, EmulatorNames,
    ::testing::Values(EmulatorLayout{"LongNamesSharingAStem",
                                     {"wildcat-data", "Wildcat Users", "Wildcat Board"},
                                     {"WILDCA~1", "WILDCA~2", "WILDCA~3", "WILDCA~4"}},
                      EmulatorLayout{"LongNamesTheOtherWayRound",
                                     {"Wildcat Board", "Wildcat Users", "wildcat-data"},
                                     {"WILDCA~1", "WILDCA~2", "WILDCA~3"}},
                      // "a.b.c" keeps its name, which no DOS path gives (two dots).
                      EmulatorLayout{
                          "BlanksDotsAndPlus",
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
                      EmulatorLayout{"TenAndMore",
                                     {"longname1", "longname2", "longname3", "longname4",
                                      "longname5", "longname6", "longname7", "longname8",
                                      "longname9", "longname10", "longname11"},
                                     {"LONGNA~1", "LONGNA~9", "LONGN~10", "LONGN~11"}}),
    [](const auto& param) { return std::string(param.param.name); });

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
