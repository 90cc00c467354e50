// The advice on the drive map is a setting that works when pasted: each hint is taken from
// the program's standard error, typed in front of the same command line, and run again.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "user_file_builder.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string err;
};

// The shell runs the command line in the board's directory, with nothing of this
// process's environment but PATH, so that only the settings the case gives count.
Outcome RunInBoard(const fs::path& board, const std::string& settings, const std::string& args) {
  const std::string command = "cd '" + board.string() + "' && env -i PATH=/usr/bin:/bin " +
                              settings + " '" NATALGEN_BINARY "' " + args + " >/dev/null 2>'" +
                              (board / "stderr.txt").string() + "' </dev/null";
  const int raw = std::system(command.c_str());
  Outcome outcome;
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.err = ReadFile(board / "stderr.txt");
  fs::remove(board / "stderr.txt");
  return outcome;
}

// The setting a hint gives, as a shell would take it: NATALGEN_DRIVES='...' with '\''
// for a quote.
std::string PastedSetting(const std::string& err) {
  static const std::regex setting(R"(NATALGEN_DRIVES='([^']|'\\'')*')");
  std::smatch found;
  return std::regex_search(err, found, setting) ? found.str() : std::string();
}

struct AdviceCase {
  const char* what;
  std::string settings;  // what the sysop had; {root} is the board's root
  std::string args;
  int status;         // of the run that gives the hint
  std::string hint;   // the setting it gives
  int pasted_status;  // of the run with the hint pasted in front
};
// The case by its name in test results, not as the bytes of the object.
void PrintTo(const AdviceCase& c, std::ostream* out) { *out << c.what; }

std::string WithRoot(std::string text, const std::string& root) {
  for (std::size_t at; (at = text.find("{root}")) != std::string::npos;) text.replace(at, 6, root);
  return text;
}

class DriveMapAdvice : public ::testing::TestWithParam<AdviceCase> {
 protected:
  // The board in {root}/BBS, with TODAY.BIR's directory {root}/TODAY and a MAKEWILD.DAT
  // that names C:\BBS\ as the user-file directory.
  DriveMapAdvice() {
    fs::create_directories(Board());
    fs::create_directories(dir_.path() / "TODAY");
    fixtures::UserFile file;
    fixtures::UserRecord pat;
    pat.name = "PAT SAMPLE";
    pat.town = "ANYTOWN";
    pat.state = "NY";
    pat.birthday = fixtures::StoredBirthday(3, 1962, 7, 4);
    file.records = {pat};
    fixtures::WriteUserFile(file, (Board() / "ALLUSERS.DAT").string());
    std::string makewild(256, '\0');
    makewild.replace(163, 8,
                     "\x07"
                     "C:\\BBS\\");
    WriteFile(Board() / "MAKEWILD.DAT", makewild);
    WriteFile(dir_.path() / "dosbox.conf", "[autoexec]\nmount c " + dir_.path().string() + "\n");
  }
  fs::path Board() const { return dir_.path() / "BBS"; }
  ScopedTempDir dir_;
};

TEST_P(DriveMapAdvice, WorksWhenPasted) {
  const AdviceCase& c = GetParam();
  const std::string root = dir_.path().string();
  const Outcome first = RunInBoard(Board(), WithRoot(c.settings, root), WithRoot(c.args, root));
  EXPECT_EQ(first.status, c.status) << first.err;
  const std::string hint = PastedSetting(first.err);
  EXPECT_EQ(hint, WithRoot(c.hint, root)) << first.err;
  const Outcome pasted = RunInBoard(Board(), hint, WithRoot(c.args, root));
  EXPECT_EQ(pasted.status, c.pasted_status) << hint << "\n" << pasted.err;
  EXPECT_EQ(pasted.err.find("is not mapped"), std::string::npos) << pasted.err;
  EXPECT_EQ(pasted.err.find(" puts it elsewhere"), std::string::npos) << pasted.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriveMapAdvice,
    ::testing::Values(
        // The list's drive is not in the map: the hint adds it to the entries there, the
        // drive C: of the example too. The example's directory is not this machine's, so
        // the pasted run cannot write there (73), but the map is taken.
        AdviceCase{"ListOnAnUnmappedDrive", "NATALGEN_DRIVES='C={root}'", "'D:\\TODAY\\'", 73,
                   "NATALGEN_DRIVES='C={root};D=/srv/dos/d'", 73},
        // MAKEWILD.DAT names the user file on a drive the map leaves out, and that file
        // is here: the hint maps the drive to the directory that holds this one as C:\BBS\.
        AdviceCase{"UserFileOnAnUnmappedDrive", "NATALGEN_DRIVES='D={root};E={root}'",
                   "'C:\\TODAY\\'", 66, "NATALGEN_DRIVES='D={root};E={root};C={root}'", 0},
        AdviceCase{"BesideADosboxConfiguration", "NATALGEN_DRIVES='@{root}/dosbox.conf;'",
                   "'Q:\\TODAY\\'", 73, "NATALGEN_DRIVES='@{root}/dosbox.conf;Q=/srv/dos/q'", 73},
        AdviceCase{"AQuoteInTheMap", "NATALGEN_DRIVES='C={root};E=/it'\\''s'", "'D:\\TODAY\\'", 73,
                   "NATALGEN_DRIVES='C={root};E=/it'\\''s;D=/srv/dos/d'", 73},
        // The user file is here, but the map in force puts the board's drive elsewhere:
        // the hint maps the drive to the directory that holds this one as C:\BBS\.
        AdviceCase{"UnsetMapWithTheUserFileHere", "", "'C:\\TODAY\\'", 66,
                   "NATALGEN_DRIVES='C={root}'", 0},
        AdviceCase{"WrongMapWithTheUserFileHere", "NATALGEN_DRIVES='C=/nonexistent;D={root}/TODAY'",
                   "'C:\\TODAY\\'", 66, "NATALGEN_DRIVES='D={root}/TODAY;C={root}'", 0}),
    [](const ::testing::TestParamInfo<AdviceCase>& case_info) {
      return std::string(case_info.param.what);
    });

}  // namespace
}  // namespace natalgen::testing
