// The help text, the manual page and the DOC file list the exit statuses and the
// configuration keys of the program's own tables, and the sysop's files are in the form
// a sysop's tools expect.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dos/host_help.h"
#include "run/config_keys.h"
#include "run/manual_blocks.h"
#include "run/usage.h"
#include "state/exit_status.h"
#include "support/temp_dir.h"

namespace natalgen {
namespace {

using testing::DocExamples;
using testing::Lines;
using testing::ManExamples;
using testing::ReadFile;
using testing::ReadmeBlocks;

const std::string kDocDir = NATALGEN_SOURCE_DIR "/doc/";

// The first capture of every line that matches the pattern.
std::vector<std::string> Captures(const std::vector<std::string>& lines,
                                  const std::string& pattern) {
  const std::regex re(pattern);
  std::vector<std::string> found;
  std::smatch m;
  for (const auto& line : lines) {
    if (std::regex_search(line, m, re)) found.push_back(m[1]);
  }
  return found;
}

// The lines from the one that matches start up to the next that matches end.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& start,
                                 const std::string& end) {
  const std::regex start_re(start);
  const std::regex end_re(end);
  std::vector<std::string> section;
  bool inside = false;
  for (const auto& line : lines) {
    if (inside && std::regex_search(line, end_re)) break;
    if (inside) section.push_back(line);
    if (!inside && std::regex_search(line, start_re)) inside = true;
  }
  return section;
}

// The tag lines of the .TP paragraphs among the lines.
std::vector<std::string> TagLines(const std::vector<std::string>& lines) {
  std::vector<std::string> tags;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i - 1] == ".TP") tags.push_back(lines[i]);
  }
  return tags;
}

std::vector<std::string> TableStatuses() {
  std::vector<std::string> statuses;
  for (const auto& entry : kExitStatuses) statuses.push_back(std::to_string(entry.status));
  for (const auto& ending : dos::TheHostHelp().endings) statuses.emplace_back(ending.word);
  return statuses;
}

std::vector<std::string> TableKeys() {
  std::vector<std::string> keys;
  for (const auto& entry : kConfigKeys) keys.emplace_back(entry.key);
  return keys;
}

std::vector<std::string> HelpLines() {
  std::ostringstream out;
  std::ostringstream err;
  AnswerInformationRequest(InformationRequest::kHelp, out, err);
  return Lines(out.str());
}

std::vector<std::string> DocChapter(const std::string& title) {
  // A chapter heading is "N. TITLE" at the left margin; the next heading or the closing
  // rule ends the chapter.
  return Section(Lines(ReadFile(kDocDir + "NATALGEN.DOC")), "^ ?[0-9]+\\. " + title + "$",
                 "^( ?[0-9]+\\. [A-Z]|====)");
}

std::vector<std::string> ManSection(const std::string& start) {
  return Section(Lines(ReadFile(kDocDir + "natalgen.1")), start, "^\\.S[HS] ");
}

bool HasBlock(const std::vector<std::vector<std::string>>& blocks,
              const std::vector<std::string>& wanted) {
  return std::find(blocks.begin(), blocks.end(), wanted) != blocks.end();
}

// Whether one of the blocks holds the lines, one after the other.
bool HasRun(const std::vector<std::vector<std::string>>& blocks,
            const std::vector<std::string>& wanted) {
  return std::any_of(blocks.begin(), blocks.end(), [&](const std::vector<std::string>& block) {
    return std::search(block.begin(), block.end(), wanted.begin(), wanted.end()) != block.end();
  });
}

// What --check writes in an end-to-end case on the board of the manuals, without its
// {root}: the whole report, or only the slots' lines before the summary.
std::vector<std::string> DryRunOutput(const std::string& name, bool slots_only) {
  std::string report =
      ReadFile(NATALGEN_SOURCE_DIR "/tests/e2e/cases/" + name + "/expected/stdout");
  for (std::size_t at; (at = report.find("{root}")) != std::string::npos;) report.erase(at, 6);
  std::vector<std::string> lines = Lines(report);
  if (slots_only) {
    lines.erase(std::find_if(lines.begin(), lines.end(),
                             [](const std::string& line) {
                               return line.starts_with("NATALGEN.CFG: ") ||
                                      line.starts_with("{\"type\":\"summary\"");
                             }),
                lines.end());
  }
  return lines;
}

TEST(Manuals, HelpListsTheExitStatusesAndKeysOfTheTables) {
  const auto lines = HelpLines();
  EXPECT_EQ(Captures(Section(lines, "^Exit status:", "^$"), "^  ([0-9]+(?:\\+N)?) "),
            TableStatuses());
  EXPECT_EQ(Captures(Section(lines, "^NATALGEN.CFG", "^$"), "^  ([A-Z]+=) "), TableKeys());
}

TEST(Manuals, ReadmeListsTheExitStatusesOfTheTable) {
  const auto readme = Lines(ReadFile(NATALGEN_SOURCE_DIR "/README.md"));
  EXPECT_EQ(Captures(Section(readme, "^## Exit status$", "^## "), "^\\| ([0-9]+(?:\\+N)?) \\|"),
            TableStatuses());
}

TEST(Manuals, DocFileListsTheExitStatusesAndKeysOfTheTables) {
  EXPECT_EQ(Captures(DocChapter("EXIT STATUS"), "^  ([0-9]+(?:\\+N)?)  "), TableStatuses());
  EXPECT_EQ(Captures(DocChapter("NATALGEN.CFG"), "^  ([A-Z]+=)  "), TableKeys());
}

TEST(Manuals, ManualPageListsTheExitStatusesAndKeysOfTheTables) {
  EXPECT_EQ(Captures(TagLines(ManSection("^\\.SH \"EXIT STATUS\"")), "^\\.B ([0-9]+(?:\\+N)?)$"),
            TableStatuses());
  EXPECT_EQ(Captures(TagLines(ManSection("^\\.SS The configuration file")), "^\\.B[IR]? ([A-Z]+=)"),
            TableKeys());
}

TEST(Manuals, ManualPageHasTheUsualSections) {
  const auto sections =
      Captures(Lines(ReadFile(kDocDir + "natalgen.1")), "^\\.SH \"?([A-Z ]+[A-Z])\"?$");
  for (const std::string wanted :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "ENVIRONMENT", "FILES", "EXIT STATUS", "EXAMPLES",
        "BUGS", "AUTHORS", "COPYRIGHT", "SEE ALSO"}) {
    EXPECT_NE(std::find(sections.begin(), sections.end(), wanted), sections.end()) << wanted;
  }
}

// The page as both formatters of the manual read it: groff's warnings and mandoc's lint.
TEST(Manuals, ManualPageFormatsWithoutWarnings) {
  std::string missing;
  for (const std::string checker : {"groff -man -ww -z", "mandoc -Tlint"}) {
    const std::string program = checker.substr(0, checker.find(' '));
    if (std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) != 0) {
      missing += " " + program;
      continue;
    }
    const std::string command = checker + " '" + kDocDir + "natalgen.1' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string warnings;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) warnings += buffer;
    EXPECT_EQ(pclose(pipe), 0) << checker;
    EXPECT_EQ(warnings, "") << checker;
  }
  if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing << " (tools/setup.sh test)";
}

// The DOC file and the sample configuration are DOS text: CR LF line ends and nothing
// that a DOS viewer would show as rubbish.
TEST(Manuals, SysopFilesAreDosText) {
  for (const std::string name : {"NATALGEN.DOC", "NATALGEN.CFG"}) {
    const std::string text = ReadFile(kDocDir + name);
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name << ": bare LF at byte " << i;
      } else if (c == '\r') {
        ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n')
            << name << ": bare CR at byte " << i;
      } else {
        ASSERT_TRUE(c >= 32 && c < 127) << name << ": byte " << int(c) << " at " << i;
      }
    }
  }
}

// A line of the sample that a reader would take as a setting uses one of the keys; the
// remarks never start with one by accident.
TEST(Manuals, SampleConfigurationSetsOnlyKnownKeys) {
  const auto lines = Lines(ReadFile(kDocDir + "NATALGEN.CFG"));
  std::vector<std::string> settings;
  for (std::string line : lines) {
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (line.empty() || line[0] == ';') continue;
    const bool is_setting = std::any_of(kConfigKeys.begin(), kConfigKeys.end(), [&](auto& entry) {
      return line.size() > entry.key.size() && line.starts_with(entry.key);
    });
    EXPECT_TRUE(is_setting) << line;
    settings.push_back(line);
  }
  EXPECT_EQ(settings, (std::vector<std::string>{"PATH=C:\\WC30\\", "EXCLUDE=NEWUSER, TWIT"}));
}

// Every example of the manual page is in the DOC file too, as an example block; the
// crontab line, too long for the DOC file's example indent, stands at an indent of two.
TEST(Manuals, ManualPageShowsTheExamplesOfTheDocFile) {
  const auto doc = DocExamples();
  const auto doc_lines = Lines(ReadFile(kDocDir + "NATALGEN.DOC"));
  const auto man = ManExamples();
  EXPECT_GE(man.size(), 5u);
  for (const auto& block : man) {
    const bool in_doc = HasBlock(doc, block) ||
                        (block.size() == 1 && std::find(doc_lines.begin(), doc_lines.end(),
                                                        "  " + block[0]) != doc_lines.end());
    EXPECT_TRUE(in_doc) << block.front();
  }
}

// The end-to-end cases run the board of the manuals with the configurations they show: the
// commented example of the DOC file and the sample that is installed.
TEST(Manuals, EndToEndCasesRunTheDocumentedConfigurations) {
  const std::string cases = NATALGEN_SOURCE_DIR "/tests/e2e/cases/";
  const std::string board_config = "/board/srv/dos/c/WC30/NATALGEN.CFG";
  EXPECT_TRUE(
      HasBlock(DocExamples(), Lines(ReadFile(cases + "documented_example" + board_config))));
  EXPECT_EQ(ReadFile(cases + "sample_configuration" + board_config),
            ReadFile(kDocDir + "NATALGEN.CFG"));
}

// The example report of the manuals is what --check writes on their board.
TEST(Manuals, ManualsShowTheReportOfTheDryRunOnTheirBoard) {
  const std::vector<std::string> report = DryRunOutput("check_documented_example", false);
  EXPECT_TRUE(HasBlock(DocExamples(), report));
  EXPECT_TRUE(HasBlock(ManExamples(), report));
  EXPECT_TRUE(HasBlock(ReadmeBlocks(), report));
}

// The manuals' examples of --user and --json are what they write on that board, each
// behind the command that writes it.
TEST(Manuals, ManualsShowTheDryRunThatLooksForOneUser) {
  std::vector<std::string> user = DryRunOutput("check_documented_example_user", true);
  ASSERT_EQ(user.size(), 1u);
  user.insert(user.begin(), "natalgen --check -u hood 'C:\\WC30\\' | head -1");
  EXPECT_TRUE(HasBlock(DocExamples(), user));
  EXPECT_TRUE(HasBlock(ManExamples(), user));

  std::vector<std::string> readme = DryRunOutput("check_documented_example_user", true);
  readme.insert(readme.begin(), "$ natalgen --check -u hood 'C:\\WC30\\' | head -1");
  readme.push_back("$ natalgen --check --json -u hood 'C:\\WC30\\' | head -1");
  for (const std::string& line : DryRunOutput("check_documented_example_json", true)) {
    readme.push_back(line);
  }
  EXPECT_TRUE(HasRun(ReadmeBlocks(), readme));
}

// The example list of the manuals is the TODAY.BIR a run writes on their board.
TEST(Manuals, ManualsShowTheListOfTheirBoard) {
  const auto list = Lines(ReadFile(NATALGEN_SOURCE_DIR
                                   "/tests/e2e/cases/documented_example/expected/files/srv/dos/c/"
                                   "WC30/TODAY.BIR"));
  EXPECT_TRUE(HasBlock(DocExamples(), list));
  EXPECT_TRUE(HasBlock(ManExamples(), list));
}

// The nightly line a finished run writes on standard error, as the manuals show it, has the
// form of the real one (the end-to-end case's): only its figures and its path differ.
TEST(Manuals, ManualsShowTheLineOfAFinishedRun) {
  const std::string real =
      Lines(ReadFile(NATALGEN_SOURCE_DIR "/tests/e2e/cases/documented_example/expected/stderr"))
          .back();
  const std::regex figures("[0-9]+");
  std::string form = std::regex_replace(real, std::regex(R"([.^$|()\[\]{}*+?\\])"), "\\$&");
  form = std::regex_replace(form, std::regex(R"(\\\{seconds\\\})"), "SECONDS");
  form = std::regex_replace(form, std::regex(R"(\\\{time\\\})"), "MOMENT");
  form = std::regex_replace(form, std::regex(R"(\\\{root\\\}\S*)"), "HOSTPATH");
  form = std::regex_replace(form, figures, "[0-9]+");
  form = std::regex_replace(form, std::regex("SECONDS"), "[0-9]+\\.[0-9]{2}");
  form = std::regex_replace(form, std::regex("MOMENT"),
                            "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4}");
  form = std::regex_replace(form, std::regex("HOSTPATH"), "/\\S*/TODAY\\.BIR");
  const std::regex line("(^|[ `])(" + form + ")($|`)");
  const std::regex mention("natalgen: (\\S+ \\S+ \\S+ )?listed ");
  for (const std::string name : {"README.md", "doc/natalgen.1", "doc/NATALGEN.DOC"}) {
    int shown = 0;
    for (const std::string& text : Lines(ReadFile(NATALGEN_SOURCE_DIR "/" + name))) {
      if (!std::regex_search(text, mention)) continue;
      ++shown;
      EXPECT_TRUE(std::regex_search(text, line)) << name << ": " << text << "\nform: " << form;
    }
    EXPECT_GT(shown, 0) << name << " shows no such line";
  }
}

// A new version is named in the manuals too.
TEST(Manuals, ManualsNameTheVersionOfTheProgram) {
  std::ostringstream out;
  std::ostringstream err;
  AnswerInformationRequest(InformationRequest::kVersion, out, err);
  const std::string name_and_version = Lines(out.str()).front();  // "natalgen 3.10"
  const std::string version = name_and_version.substr(name_and_version.find(' ') + 1);
  const auto title = Captures(Lines(ReadFile(kDocDir + "natalgen.1")),
                              "^\\.TH NATALGEN 1 \"[^\"]*\" \"([^\"]*)\"");
  EXPECT_EQ(title, std::vector<std::string>{name_and_version});
  EXPECT_NE(ReadFile(kDocDir + "NATALGEN.DOC").find("NATALGEN, version " + version + "\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace natalgen
