// --check --json held against the schema of the man page, on boards whose names, towns and
// host paths are not plain ASCII, under the C locale and a UTF-8 one, and on runs that end
// before the report.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace natalgen {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// The order matters to the schema test, which keeps the reports of the first locale ahead of those
// of the second and compares the two halves.
const char kLocales[][12] = {"C", "C.UTF-8"};
// LC_ALL overrides the other locale variables, so this one setting fixes the locale.
const std::vector<std::string> kCLocale = {"LC_ALL=C"};

struct Outcome {
  // Stays -1 for a run that was killed by a signal or timed out. No exit code is negative, so such
  // a run cannot match an expected status.
  int status = -1;
  std::string out;
};

// The program in the directory, with nothing of the environment but what is named. Its
// standard output goes to a file in the test's own directory and is read back.
Outcome RunIn(const fs::path& directory, const std::vector<std::string>& environment,
              const std::vector<std::string>& arguments) {
  testing::ChildCommand command;
  command.arguments = {NATALGEN_BINARY};
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  command.environment = environment;
  command.directory = directory;
  // An absolute path under the test's current directory, since the child runs in another
  // directory, which may itself be given as a relative name.
  const fs::path out_path = fs::current_path() / "stdout.json";
  Outcome run;
  {
    // The three files live only in this block, so they are closed before the report is read back
    // below.
    testing::StreamFile input("/dev/null", O_RDONLY);
    testing::StreamFile output(out_path, O_WRONLY | O_CREAT | O_TRUNC);
    testing::StreamFile error("/dev/null", O_WRONLY);
    command.streams = {input.Descriptor(), output.Descriptor(), error.Descriptor()};
    const testing::ChildExit end = testing::ChildProcess(command).Wait(std::chrono::minutes(1));
    run.status = end.signalled || end.timed_out ? -1 : end.code;
  }
  run.out = ReadFile(out_path);
  // Removed so that the next run starts without an earlier report.
  fs::remove(out_path);
  return run;
}

// Writes the list as text, has the mkuserfile program turn it into a user file and removes the
// text again. A failed ASSERT returns only from this function, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void MakeUserFile(const fs::path& directory, const std::string& name, const std::string& list) {
  WriteFile(directory / "users.txt", list);
  const testing::ProgramOutcome made = testing::RunProgram(
      MKUSERFILE_BINARY, {{(directory / "users.txt").string(), (directory / name).string()}});
  ASSERT_EQ(made.status, 0) << made.err;
  fs::remove(directory / "users.txt");
}

// What the schema check says of the reports, its standard output and error together.
std::string Validated(const std::vector<fs::path>& reports) {
  // The script takes the man page first and then the reports. Its error output is joined to the
  // result, so a complaint there also spoils the comparison with "valid\n".
  std::vector<std::string> arguments = {NATALGEN_SOURCE_DIR "/tests/records/json_schema_check.py",
                                        NATALGEN_SOURCE_DIR "/doc/natalgen.1"};
  for (const fs::path& report : reports) arguments.push_back(report.string());
  const testing::ProgramOutcome checked = testing::RunProgram("/usr/bin/python3", {arguments});
  return checked.out + checked.err;
}

// A board with one user to list, one excluded by the TWIT profile and one without a birthday.
// Relative names such as "two" and paths under dir_ are used for the same directories, so dir_ has
// to be the current directory while a test runs.
class JsonReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // A host directory whose name is not UTF-8 and holds a control byte.
    board_ = dir_.path() / "b\xe9rd\x1b";
    fs::create_directories(board_ / "out");
    // The doubled backslashes pass escapes such as \x9a on to mkuserfile as text, which stores the
    // single byte. In code page 437 that byte is Ü and \x94 is ö.
    ASSERT_NO_FATAL_FAILURE(
        MakeUserFile(board_, "ALLUSERS.DAT",
                     "version\t3\n"
                     "user\tHANS M\\x9aLLER\tK\\x94LN\t\tHansi\tREGULAR\t1960-01-01\n"
                     "user\tESC\\x1b[2J ED\tRENO\\x7f\tNV\tE\\x07d\tTWIT\t1965-05-05\n"
                     "user\tLEE NOBODY\tSALEM\tOR\t\tREGULAR\tnone\n"));
    // The last line has a blank before PATH, and a test below expects a warning that begins with
    // NATALGEN.CFG.
    WriteFile(board_ / "NATALGEN.CFG",
              "PATH=" + (board_ / "out").string() + "/\r\nEXCLUDE=TWIT\r\n PATH=X\r\n");
  }
  ScopedTempDir dir_;
  fs::path board_;
};

TEST_F(JsonReport, EveryLineHoldsToTheSchemaWhateverTheLocale) {
  // A version 2 board, whose records carry no alias or profile, so that the schema is tried on
  // slots of that form too.
  fs::create_directories("two");
  ASSERT_NO_FATAL_FAILURE(MakeUserFile("two", "USERFILE.DAT",
                                       "version\t2\n"
                                       "user\tJ\\x81RGEN\tBERLIN\t\t\t\t1970-01-01\n"
                                       "user\tOLD SLOT\tRENO NV\t\t\t\t1970-01-01\t1\n"
                                       "user\tSHORT TOWN\tAB\t\t\t\t1963-03-03\n"));
  // A user file whose slots past its users lie in a hole.
  fs::create_directories("holes");
  ASSERT_NO_FATAL_FAILURE(MakeUserFile("holes", "ALLUSERS.DAT",
                                       "version\t3\n"
                                       "user\tPAT SAMPLE\tANYTOWN\tNY\t\tREGULAR\t1962-07-04\n"));
  // Growing the file to 16777216 bytes writes no data. Where the file system supports holes the
  // added part is one, and it reads as zeros.
  fs::resize_file("holes/ALLUSERS.DAT", 16 << 20);
  struct Case {
    fs::path directory;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    int status;
  };
  // Absolute, because the cases run in different directories but share this output directory.
  const std::string two = (dir_.path() / "two").string() + "/";
  const std::vector<std::string> bad_map = {"NATALGEN_DRIVES=C=relative"};
  // Statuses other than 0 come from a missing output directory (73), an unknown option (64), a
  // relative path in the drive map (78) and a directory without a user file (66). The position of
  // a case counts: the hole check below takes the report at index 6.
  const std::vector<Case> cases = {
      {board_, {}, {"--check", "--json"}, 0},
      {board_, {}, {"--check", "--json", "-u", "hans"}, 0},
      {board_, {}, {"--check", "--json", "--diff"}, 0},
      {"two", {}, {"--check", "--json", "--diff", two}, 0},
      {"two", {}, {"--check", "--json", (dir_.path() / "missing").string() + "/"}, 73},
      {"two", {}, {"--check", "--json", two}, 0},
      {"holes", {}, {"--check", "--json", two}, 0},
      {"two", {}, {"--check", "--json", "--bogus"}, 64},
      {"two", bad_map, {"--check", "--json", "/tmp/"}, 78},
      {dir_.path(), {}, {"--check", "--json", two}, 66},
  };
  std::vector<fs::path> reports;
  for (const char* locale : kLocales) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      std::vector<std::string> environment = {"LC_ALL=" + std::string(locale)};
      environment.insert(environment.end(), c.environment.begin(), c.environment.end());
      const Outcome run = RunIn(c.directory, environment, c.arguments);
      // EXPECT rather than ASSERT, so the loop goes on after a wrong status and each case still
      // adds its report, which the index arithmetic below relies on.
      EXPECT_EQ(run.status, c.status)
          << ::testing::PrintToString(c.arguments) << " under " << locale << "\n"
          << run.out;
      // The locale and case number keep the names apart: case 6 gives C6.json and C.UTF-86.json.
      const fs::path report = dir_.path() / (std::string(locale) + std::to_string(i) + ".json");
      WriteFile(report, run.out);
      reports.push_back(report);
    }
  }
  EXPECT_EQ(Validated(reports), "valid\n");
  // Case 6 under the first locale, the board with the enlarged user file.
  const std::string with_holes = ReadFile(reports[6]);
  EXPECT_NE(with_holes.find(R"({"type":"hole","first":)"), std::string::npos) << with_holes;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // With ten cases, report 3 is compared with report 13: the same arguments under the other
    // locale.
    EXPECT_EQ(ReadFile(reports[i]), ReadFile(reports[cases.size() + i]))
        << "the locale changed the report of " << ::testing::PrintToString(cases[i].arguments);
  }
}

TEST_F(JsonReport, TextsAreUnicodeAndControlsAreJsonEscapes) {
  const Outcome run = RunIn(board_, kCLocale, {"--check", "--json"});
  ASSERT_EQ(run.status, 0) << run.out;
  for (const char* wanted : {
           R"("name":"HANS MÜLLER")",
           R"("town":"Köln")",
           R"("name":"ESC\u001b[2J ED")",
           R"("alias":"E\u0007d")",
           R"("rule_id":"no_birthday","rule":"no birthday")",
           R"("town":"Salem, OR","birthday":null)",
           R"("town":null,"birthday":null)",
           R"("birthday":"1960-01-01")",
           R"("left_out_by":{"unused_slot":0,"unfit_profile":0,"excluded_profile":1,)",
           "/b\u00e9rd\\u001b/ALLUSERS.DAT\",\"user_file_host_hex\":\"",
           R"("warnings":["NATALGEN.CFG)",
       }) {
    // Searching for fragments leaves the order of the slots and the fields between them open.
    EXPECT_NE(run.out.find(wanted), std::string::npos) << wanted << "\n" << run.out;
  }
  // JSON has no \x escape, so the text report's form for control bytes must not appear here.
  EXPECT_EQ(run.out.find("\\x"), std::string::npos) << run.out;
  // The hex of the host path is its bytes.
  std::string hex;
  for (const char c : (board_ / "ALLUSERS.DAT").string()) {
    char digits[3];
    // Without the cast a signed char would turn byte e9 into ffffffe9, and the three-character
    // buffer would keep just "ff". The hex is needed because the path as text shows that byte as
    // é, which no longer tells which bytes the host name holds.
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    hex += digits;
  }
  EXPECT_NE(run.out.find("\"user_file_host_hex\":\"" + hex + "\""), std::string::npos) << run.out;
}

TEST_F(JsonReport, ARunThatEndsBeforeTheReportSaysWhyInOneSummary) {
  const struct {
    std::vector<std::string> arguments;
    std::string line;
  } kCases[] = {
      {{"--check", "--json", "--bogus"},
       R"({"type":"summary","schema":1,"warnings":[],"status":64,"error":"unknown option '--bogus'"})"},
      {{"--json", "--check", "-u"},
       R"({"type":"summary","schema":1,"warnings":[],"status":64,"error":"option '-u' needs the TEXT to look for"})"},
  };
  for (const auto& c : kCases) {
    const Outcome run = RunIn(board_, kCLocale, c.arguments);
    EXPECT_EQ(run.status, 64) << ::testing::PrintToString(c.arguments);
    // The whole output is compared, so a slot line or a second summary would fail.
    EXPECT_EQ(run.out, c.line + "\n") << ::testing::PrintToString(c.arguments);
  }
  // Text before --json is read, or without it: no JSON.
  EXPECT_EQ(RunIn(board_, kCLocale, {"--check", "--bogus", "--json"}).out, "");
  EXPECT_EQ(RunIn(board_, kCLocale, {"--check", "--bogus"}).out, "");
  // The fixture makes its user file in the board directory, not in the directory above it, so this
  // run finds none. rfind from position 0 tests only how the line begins and leaves the rest of
  // the message open.
  const Outcome no_user_file = RunIn(dir_.path(), kCLocale, {"--check", "--json", "/tmp/"});
  EXPECT_EQ(no_user_file.status, 66);
  EXPECT_EQ(
      no_user_file.out.rfind(
          R"({"type":"summary","schema":1,"warnings":[],"status":66,"error":"no user file: )", 0),
      0u)
      << no_user_file.out;
}

}  // namespace
}  // namespace natalgen
