// --check against the real run on the same boards: the report's listed lines are the lines
// of the TODAY.BIR the real run writes, and the dry run leaves every file as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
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

struct Board {
  const char* name;
  const char* user_file;  // made by mkuserfile from list
  std::string list;
  std::string config;  // NATALGEN.CFG after its PATH= line
};
// The case by its name in test results, not as the bytes of the object.
void PrintTo(const Board& c, std::ostream* out) { *out << c.name; }

// No expected lines are given, because each board is judged by comparing two outputs of the
// program. Between them the boards cover both file versions, excluded profiles in differing case
// with an empty entry in the setting, two ALIAS settings and none, missing birthdays, and names or
// towns with commas and control bytes. Board names become test names, so they may hold only
// letters and digits here.
const Board kBoards[] = {
    {"ExclusionsAndAliasOnly", "ALLUSERS.DAT",
     "version\t3\n"
     "user\tPAT SAMPLE\tANYTOWN\tNY\tPatty\tREGULAR\t1962-07-04\n"
     "user\tOLD SLOT\tRENO\tNV\tOld\tREGULAR\t1970-01-01\t\t7\n"
     "user\tTOMMY TROUBLE\tDULUTH\tMN\tTom\tTWIT\t1971-03-03\n"
     "user\tNOEL NOPROFILE\tBOISE\tID\tNoProf\t\t1966-06-06\n"
     "user\tHAZEL PRICE\tDULUTH\tMN\tHazy\tREGULAR\t1944-10-10\t8\n"
     "user\tALF NOALIAS\tSALEM\tOR\t\tREGULAR\t1953-05-05\n"
     "user\tCASEY TWIT\tRENO\tNV\tCaz\tTwit\t2005-09-09\n"
     "user\tROBIN HILL\tHARBOR BBS\t\tRH\tGUEST\t1955-12-31\n",
     "EXCLUDE=twit,,guest\r\nALIAS=ONLY\r\n"},
    {"AliasBoth", "ALLUSERS.DAT",
     "version\t3\n"
     "user\tPAT SAMPLE\tANYTOWN\tNY\tPatty\t\t1962-07-04\n"
     "user\tLEE JONES\tSPRINGFIELD, IL.\t\t\t\t1970-01-15\n"
     "user\tNORA NODATE\tALBANY\tny\tNora\t\tnone\n"
     "user\tTINA TOWNLESS\tX\t\tTina\t\t1952-05-05\t\t\tRENO\n"
     "user\tJOHN O'BRIEN-SMITH\tLAKE BAY\t\tJ\\x07B\t\t1971-11-30\n",
     "ALIAS=BOTH\r\n"},
    {"Version2", "USERFILE.DAT",
     "version\t2\n"
     "user\tHOUSTON HARRY\tHOUSTON TX\t\t\t\t1960-02-02\n"
     "user\tEL PASO ED\tEL PASO\t\t\t\t1961-02-02\n"
     "user\tHIDDEN HAL\tWACO TX\t\t\t\t1962-02-02\t1\n"
     "user\tNORA NODATE\tALBANY NY\t\t\t\tnone\n"
     "user\tSHORT TOWN\tAB\t\t\t\t1963-03-03\n"
     "user\tNOEL, PRICE\tBIRMINGHAM\t\t\t\t1964-04-04\n"
     "user\tESC\\x1b[2J ED\tRENO\\x7f\\x07 NV\t\t\t\t1965-05-05\n",
     ""},
};

using Outcome = testing::ProgramOutcome;

const std::vector<std::string> kNoDrives = {"NATALGEN_DRIVES=", "PATH="};

Outcome RunNatalgen(const std::vector<std::string>& arguments) {
  return testing::RunProgram(NATALGEN_BINARY, {arguments, kNoDrives});
}

// Every file under the directory with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  // Keyed by path, so comparing two of these maps finds added, removed and changed files alike.
  // Directories are not recorded.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[entry.path().string()] = ReadFile(entry.path());
  }
  return files;
}

std::vector<std::string> ListedLines(const std::string& report) {
  // A 3.x record's alias and profile follow the line, after " | ".
  static const std::regex kListed(
      "^[0-9]+ \".*\" listed: (.*?)( \\| alias \".*\", profile \".*\")?$");
  std::vector<std::string> lines;
  std::istringstream in(report);
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_match(line, m, kListed)) lines.push_back(m[1]);
  }
  return lines;
}

// A line of these ASCII boards as the report shows it: control bytes as \xNN.
std::string Shown(const std::string& line) {
  std::string shown;
  for (const char c : line) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test, so they are
    // escaped too. The cast keeps them at two digits: byte 0x07 becomes \x07.
    if (c >= 0x20 && c < 0x7F) {
      shown += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
      shown += escaped;
    }
  }
  return shown;
}

// Splits a written list into lines and escapes them as the report does, so the two can be compared
// directly. Every line, the last included, must end in a carriage return and line feed. With
// "A\r\nB\r\n" the ends are found at 1 and 4, and the next start, 6, is the size and stops the
// loop. An empty list gives no lines.
std::vector<std::string> ListLines(const std::string& list) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find("\r\n", at);
    lines.push_back(Shown(list.substr(at, end - at)));
    at = end + 2;
  }
  return lines;
}

class CheckOnBoard : public ::testing::TestWithParam<Board> {
 protected:
  void SetUp() override {
    const Board& board = GetParam();
    WriteFile("users.txt", board.list);
    const Outcome made = testing::RunProgram(MKUSERFILE_BINARY, {{"users.txt", board.user_file}});
    ASSERT_EQ(made.status, 0) << made.err;
    fs::remove("users.txt");
    fs::create_directory("out");
    WriteFile("NATALGEN.CFG", "PATH=" + (dir_.path() / "out").string() + "/\r\n" + board.config);
    WriteFile("out/TODAY.BIR", "B01011960 Yesterday List, from Anytown, NY\r\n");
    WriteFile("NATALGEN.ERR", "\r\nan earlier entry\r\n");
  }
  ScopedTempDir dir_;
};

TEST_P(CheckOnBoard, ListsWhatTheRealRunWritesAndTouchesNothing) {
  const auto before = Tree(dir_.path());
  const Outcome check = RunNatalgen({"--check"});
  ASSERT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(Tree(dir_.path()), before);

  const Outcome real = RunNatalgen({});
  ASSERT_EQ(real.status, 0) << real.err;
  const std::vector<std::string> written = ListLines(ReadFile("out/TODAY.BIR"));
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(ListedLines(check.out), written) << check.out;
}

// Reads the JSON Lines report back with a JSON parser and holds it against the text report
// of the same board: the same slots with the same names, lines and rules, one summary last
// with the same counts and the status the run ends with. JSON escapes control characters
// its own way, and the text report as standard error does.
constexpr char kJsonAgainstText[] = R"(
import json, sys
def shown(text):
    return ''.join('\\x%02x' % ord(c) if ord(c) < 0x20 or ord(c) == 0x7f else c for c in text)
objects = [json.loads(line) for line in open(sys.argv[1], encoding='utf-8')]
text = open(sys.argv[2], encoding='utf-8').read().splitlines()
slots, summary = objects[:-1], objects[-1]
assert summary['type'] == 'summary', summary
assert all(slot['type'] == 'slot' for slot in slots)
for slot, line in zip(slots, text):
    start = '%d "%s" ' % (slot['slot'], shown(slot['name']))
    start += 'listed: ' + slot['line'] if slot['listed'] else 'left out: ' + shown(slot['reason'])
    assert line.startswith(start), (line, start)
    if 'profile' in slot:
        end = '| alias "%s", profile "%s"' % (shown(slot['alias']), shown(slot['profile']))
        assert line.endswith(end), (line, slot)
assert text[len(slots)].startswith('NATALGEN.CFG: '), text[len(slots)]
assert summary['slots_read'] == summary['shown'] == len(slots)
assert summary['listed'] == sum(slot['listed'] for slot in slots)
assert summary['left_out'] == sum(summary['left_out_by'].values())
assert 'listed: %d' % summary['listed'] in text
assert summary['status'] == int(sys.argv[3])
print('same')
)";

TEST_P(CheckOnBoard, JsonReportSaysWhatTheTextReportSays) {
  const Outcome text = RunNatalgen({"--check"});
  ASSERT_EQ(text.status, 0) << text.err;
  const Outcome json = RunNatalgen({"--check", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.err, "");
  WriteFile("compare.py", kJsonAgainstText);
  WriteFile("report.json", json.out);
  WriteFile("report.txt", text.out);
  const Outcome compared =
      testing::RunProgram("/usr/bin/python3", {{"compare.py", "report.json", "report.txt", "0"}});
  EXPECT_EQ(compared.status, 0) << compared.err << json.out;
  EXPECT_EQ(compared.out, "same\n") << compared.err;
}

INSTANTIATE_TEST_SUITE_P(Boards, CheckOnBoard, ::testing::ValuesIn(kBoards),
                         [](const ::testing::TestParamInfo<Board>& param) {
                           return std::string(param.param.name);
                         });

TEST(CheckReport, AReportThatCannotBeWrittenIsNamed) {
  ScopedTempDir dir;
  WriteFile("USERFILE.DAT", std::string(258 * 3, '\0'));
  fs::create_directory("out");
  for (const bool closed : {false, true}) {
    testing::ProgramRun run{{"--check", (dir.path() / "out").string() + "/"}, kNoDrives};
    run.output_file = closed ? "" : "/dev/full";
    run.output_closed = closed;
    const Outcome outcome = testing::RunProgram(NATALGEN_BINARY, run);
    const char* const output = closed ? "closed" : "/dev/full";
    EXPECT_EQ(outcome.status, 70) << output;
    EXPECT_EQ(outcome.err.rfind("natalgen: cannot write the report to standard output", 0), 0u)
        << output << ": " << outcome.err;
    EXPECT_FALSE(fs::exists("out/TODAY.BIR"));
  }
}

// A reader that stops early (head, grep -m1) ends the report quietly: nothing on standard
// error about it, and the status a real run would end with.
TEST(CheckReport, AReaderThatStopsEarlyEndsItQuietly) {
  ScopedTempDir dir;
  // Far more report than a pipe holds, so that the writes go on after the reader has gone.
  WriteFile("USERFILE.DAT", std::string(258 * 4000, '\0'));
  fs::create_directory("out");
  const struct {
    const char* directory;
    int status;
  } kCases[] = {{"out", 0}, {"missing", 73}};
  for (const auto& c : kCases) {
    // As `natalgen --check | head -c 1` runs it.
    int pipe_ends[2];
    ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
    std::optional<testing::StreamFile> reader(std::in_place, pipe_ends[0]);
    std::optional<testing::StreamFile> writer(std::in_place, pipe_ends[1]);
    testing::StreamFile input("/dev/null", O_RDONLY);
    testing::StreamFile error_file(dir.path() / "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC);
    testing::ChildCommand command;
    command.arguments = {NATALGEN_BINARY, "--check", (dir.path() / c.directory).string() + "/"};
    command.environment = kNoDrives;
    command.directory = dir.path();
    command.streams = {input.Descriptor(), writer->Descriptor(), error_file.Descriptor()};
    testing::ChildProcess run(command);
    writer.reset();
    char first = 0;
    EXPECT_EQ(read(reader->Descriptor(), &first, 1), 1) << c.directory;
    reader.reset();  // the reader is gone
    const testing::ChildExit end = run.Wait(std::chrono::minutes(1));
    EXPECT_FALSE(end.signalled) << c.directory << ": signal " << end.signal;
    EXPECT_EQ(end.code, c.status) << c.directory;
    const std::string err = ReadFile("stderr.txt");
    EXPECT_EQ(err.find("standard output"), std::string::npos) << c.directory << ": " << err;
    if (c.status == 0) {
      EXPECT_EQ(err, "") << c.directory;
    }
  }
  EXPECT_FALSE(fs::exists("out/TODAY.BIR"));
}

}  // namespace
}  // namespace natalgen
