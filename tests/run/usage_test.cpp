/*
 * Checks how a command line is read and how help and version are answered, first by direct calls
 * on string streams, then by running the built program. The text that Answer collects in the test
 * process is also what the program's output must equal. The ReadyBoard fixture prepares a
 * directory in which a run would replace TODAY.BIR, so finding the earlier list there shows that
 * none took place. Tables drive most tests, and each failure message names the words that were
 * given.
 */
#include "run/usage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run/options.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace natalgen {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// The words of a command line as a failure names them, each in brackets.
std::string Shown(const std::vector<std::string>& arguments) {
  std::string shown;
  // The brackets make blanks and word borders visible: "--help " shows as [--help ], and two words
  // never look like one with a blank inside.
  for (const auto& word : arguments) shown += "[" + word + "]";
  return shown;
}

// The expectations are not fatal, so the text is returned even when the status or the error stream
// is wrong, and the caller's own checks still report on it.
std::string Answer(InformationRequest request) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(AnswerInformationRequest(request, out, err), 0);
  EXPECT_EQ(err.str(), "");
  return out.str();
}

TEST(InformationRequest, HelpIsAUsageText) {
  const std::string help = Answer(InformationRequest::kHelp);
  // rfind with position 0 can match only at the very start, so the result is 0 for a text that
  // begins this way and npos otherwise.
  EXPECT_EQ(help.rfind("Usage: natalgen [--check] [--] DRIVE:\\DIRECTORY\\\n", 0), 0u) << help;
  EXPECT_NE(help.find("NATALGEN_DRIVES"), std::string::npos);
  EXPECT_NE(help.find("man natalgen"), std::string::npos);
  // The blanks around the last entry matter: a bare "--" would already be found inside "--check",
  // while with blanks it matches only the entry for the end of the options.
  for (const std::string option :
       {"--check", "--json", "-u, --user=TEXT", "-h, --help", "-V, --version", "  --  "}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

TEST(InformationRequest, HelpFitsAnEightyColumnScreen) {
  std::istringstream lines(Answer(InformationRequest::kHelp));
  // The limit is 79 because a line of 80 characters fills the last column, where many terminals
  // wrap and show an extra empty line.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST(InformationRequest, VersionHasTheGnuLayout) {
  std::istringstream lines(Answer(InformationRequest::kVersion));
  std::vector<std::string> version;
  for (std::string line; std::getline(lines, line);) version.push_back(line);
  // This has to be the fatal form: with fewer than three lines the checks below would index past
  // the end of the vector.
  ASSERT_GE(version.size(), 3u);
  EXPECT_EQ(version[0], "natalgen 3.10");
  EXPECT_EQ(version[1], "Copyright (C) 2026 The NATALGEN authors");
  EXPECT_EQ(version[2].rfind("License MIT", 0), 0u) << version[2];
}

TEST(InformationRequest, AFailedWriteIsNamedAndIsNoSuccess) {
  for (const auto request : {InformationRequest::kHelp, InformationRequest::kVersion}) {
    std::ostringstream out;
    std::ostringstream err;
    // With badbit set beforehand every insertion fails, so a broken output is tested without a
    // device. The answer must then return 70 and name the failure on the other stream.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(AnswerInformationRequest(request, out, err), 70);
    EXPECT_EQ(err.str().rfind("natalgen: cannot write the ", 0), 0u) << err.str();
  }
}

// One command line and what ReadOptions must make of it. The words count only when the request is
// kRun.
struct Reading {
  std::vector<std::string> arguments;
  Options::Request request;
  std::string unknown;
  std::vector<std::string> words;
};

TEST(Options, AnArgumentThatBeginsWithADashIsAnOption) {
  using R = Options::Request;
  // Only the first "--" is taken away: {"--", "-x", "--"} leaves the words "-x" and "--". Short
  // options are not bundled, so "-hV" is one unknown option and not -h followed by -V.
  const std::vector<Reading> readings = {
      {{}, R::kRun, "", {}},
      {{"C:\\TODAY\\"}, R::kRun, "", {"C:\\TODAY\\"}},
      {{"C:\\MY", "LIST\\"}, R::kRun, "", {"C:\\MY", "LIST\\"}},
      {{"-h"}, R::kHelp, "", {}},
      {{"--help"}, R::kHelp, "", {}},
      {{"-V"}, R::kVersion, "", {}},
      {{"--version"}, R::kVersion, "", {}},
      // Wherever it stands, and the first option decides.
      {{"C:\\TODAY\\", "--help"}, R::kHelp, "", {}},
      {{"--version", "--help"}, R::kVersion, "", {}},
      {{"--help", "--frobnicate"}, R::kHelp, "", {}},
      {{"--frobnicate", "--help"}, R::kUnknownOption, "--frobnicate", {}},
      // Spelled otherwise, it is not known.
      {{"--HELP"}, R::kUnknownOption, "--HELP", {}},
      {{"--help "}, R::kUnknownOption, "--help ", {}},
      {{"-hV"}, R::kUnknownOption, "-hV", {}},
      {{"-v"}, R::kUnknownOption, "-v", {}},
      {{"-"}, R::kUnknownOption, "-", {}},
      {{"/srv/bbs/", "-x"}, R::kUnknownOption, "-x", {}},
      // A blank in front makes it a word; "--" ends the options.
      {{" --help"}, R::kRun, "", {" --help"}},
      {{"--", "--help"}, R::kRun, "", {"--help"}},
      {{"--", "-x", "--"}, R::kRun, "", {"-x", "--"}},
      {{"/srv/bbs/", "--", "-dir/"}, R::kRun, "", {"/srv/bbs/", "-dir/"}},
      // On POSIX "/" starts a host directory, "/?" among them: Windows' switch is not one.
      {{"/?"}, R::kRun, "", {"/?"}},
      {{"/TODAY/", "--check"}, R::kRun, "", {"/TODAY/"}},
  };
  for (const Reading& reading : readings) {
    const std::string shown = Shown(reading.arguments);
    const Options options = ReadOptions(reading.arguments);
    EXPECT_EQ(options.request, reading.request) << shown;
    EXPECT_EQ(options.unknown, reading.unknown) << shown;
    // When an option decides, the words read before it are not part of what is promised. The row
    // {"C:\\TODAY\\", "--help"} therefore lists none, and none are compared.
    if (reading.request == R::kRun) {
      EXPECT_EQ(options.words, reading.words) << shown;
    }
  }
}

// An unknown option one slip from a known long one is named with it.
TEST(Options, AnUnknownOptionOneSlipFromAKnownOneNamesIt) {
  // The text after "=" plays no part in the comparison: "--usr=troll" is matched as "--usr", one
  // letter short of "--user", and the suggestion comes without the text. "-check" lacks one dash,
  // which is one edit as well. "--ch" is three letters short of "--check", and "-x" gets no
  // suggestion although "-u" and "-h" are one letter away, since only long names are offered.
  const std::vector<std::pair<std::string, std::string>> readings = {
      {"--chekc", "--check"},
      {"--chek", "--check"},
      {"-check", "--check"},
      {"--checks", "--check"},
      {"--jsno", "--json"},
      {"--usr=troll", "--user"},
      {"--hepl", "--help"},
      {"--verison", "--version"},
      {"--CHECK", ""},
      {"--frobnicate", ""},
      {"-x", ""},
      {"--ch", ""},
  };
  for (const auto& [argument, near] : readings) {
    const Options options = ReadOptions({argument});
    EXPECT_EQ(options.request, Options::Request::kUnknownOption) << argument;
    EXPECT_EQ(options.near_option, near) << argument;
  }
}

// One command line with options of the dry run. All fields are compared in every row, so a misuse
// row also fixes what had been read by then: "--user=troll" without --check still leaves "troll"
// in user.
struct DryRunReading {
  std::vector<std::string> arguments;
  Options::Request request;
  std::string user;
  bool json;
  std::string misuse;
};

TEST(Options, TheDryRunsOptionsTakeTheirTextAndNeedCheck) {
  using R = Options::Request;
  // Both tails begin with the closing quote, so "option '-u" + needs_text gives "option '-u' needs
  // the TEXT to look for". The option is named in the form that was typed, -u or --user, without
  // its text.
  const std::string needs_text = "' needs the TEXT to look for";
  const std::string for_check = "' is for the dry run: add --check";
  // The moment of the decision shows in json. In {"--check", "-u", "--json"} reading ends at -u,
  // so json stays false. In {"--json", "--help"} the lack of --check would be judged only at the
  // end, so help wins and json is already true.
  const std::vector<DryRunReading> readings = {
      {{"--check", "--user=troll"}, R::kRun, "troll", false, ""},
      {{"--check", "--user", "troll"}, R::kRun, "troll", false, ""},
      {{"-u", "troll", "--check"}, R::kRun, "troll", false, ""},
      {{"--check", "-utroll"}, R::kRun, "troll", false, ""},
      {{"--check", "--json", "-u", "Mary Ann"}, R::kRun, "Mary Ann", true, ""},
      // A separate word that begins with "-" is never the text, joined it may be; the
      // last one counts.
      {{"--check", "-u", "-x"}, R::kMisusedOption, "", false, "option '-u" + needs_text},
      {{"-u", "--check"}, R::kMisusedOption, "", false, "option '-u" + needs_text},
      {{"--check", "-u", "--json"}, R::kMisusedOption, "", false, "option '-u" + needs_text},
      {{"--check", "--user", "-"}, R::kMisusedOption, "", false, "option '--user" + needs_text},
      {{"--check", "--user=-x"}, R::kRun, "-x", false, ""},
      {{"--check", "-u-x"}, R::kRun, "-x", false, ""},
      {{"--check", "-u", "a", "--user=b"}, R::kRun, "b", false, ""},
      {{"--json", "--check"}, R::kRun, "", true, ""},
      // A missing text decides as it comes; without --check, at the end.
      {{"--check", "-u"}, R::kMisusedOption, "", false, "option '-u" + needs_text},
      {{"--check", "--user"}, R::kMisusedOption, "", false, "option '--user" + needs_text},
      {{"--check", "--user="}, R::kMisusedOption, "", false, "option '--user" + needs_text},
      {{"--check", "-u", ""}, R::kMisusedOption, "", false, "option '-u" + needs_text},
      {{"--user=", "--help"}, R::kMisusedOption, "", false, "option '--user" + needs_text},
      {{"--user=troll"}, R::kMisusedOption, "troll", false, "option '--user" + for_check},
      {{"-u", "troll", "C:\\TODAY\\"}, R::kMisusedOption, "troll", false, "option '-u" + for_check},
      {{"--json"}, R::kMisusedOption, "", true, "option '--json" + for_check},
      {{"--json", "--help"}, R::kHelp, "", true, ""},
      // Spelled otherwise, it is not known; after "--", a word.
      {{"--check", "--users=x"}, R::kUnknownOption, "", false, ""},
      {{"--check", "--JSON"}, R::kUnknownOption, "", false, ""},
      {{"--check", "--", "-u"}, R::kRun, "", false, ""},
  };
  for (const DryRunReading& reading : readings) {
    const std::string shown = Shown(reading.arguments);
    const Options options = ReadOptions(reading.arguments);
    EXPECT_EQ(options.request, reading.request) << shown;
    EXPECT_EQ(options.user, reading.user) << shown;
    EXPECT_EQ(options.json, reading.json) << shown;
    EXPECT_EQ(options.misuse, reading.misuse) << shown;
  }
}

using Outcome = testing::ProgramOutcome;

// Runs the built program in the current directory with its output read back, so that
// standard output is not a terminal; no drive is mapped unless the environment says.
Outcome RunNatalgen(const std::vector<std::string>& words,
                    const std::string& drives = "NATALGEN_DRIVES=") {
  // The drives argument is the whole environment entry, name included, so a caller passes
  // "NATALGEN_DRIVES=C=relative" and not just the value.
  return testing::RunProgram(NATALGEN_BINARY, {words, {drives, "PATH="}});
}

TEST(InformationRequestProgram, AnswersWithoutDrawingAnything) {
  ScopedTempDir dir;
  const std::vector<std::pair<std::string, InformationRequest>> requests = {
      {"--help", InformationRequest::kHelp},
      {"-h", InformationRequest::kHelp},
      {"--version", InformationRequest::kVersion},
      {"-V", InformationRequest::kVersion}};
  for (const auto& [word, request] : requests) {
    // Even a broken drive map does not stand in the way of the answer.
    const Outcome outcome = RunNatalgen({word}, "NATALGEN_DRIVES=C=relative");
    EXPECT_EQ(outcome.status, 0) << word;
    EXPECT_EQ(outcome.out, Answer(request)) << word;
    EXPECT_EQ(outcome.err, "") << word;
    // Terminal control sequences begin with the escape byte, so its absence shows that no screen
    // drawing got into the output.
    EXPECT_EQ(outcome.out.find('\x1b'), std::string::npos) << word;
  }
  // Neither a log nor a list may appear, since the answer has to come before any work on a board.
  EXPECT_FALSE(std::filesystem::exists("NATALGEN.ERR"));
  EXPECT_FALSE(std::filesystem::exists("TODAY.BIR"));
}

// A board whose NATALGEN.CFG names the output directory: any run there writes TODAY.BIR.
class ReadyBoard : public ::testing::Test {
 protected:
  // Members are built before SetUp runs, so the path of dir_ is already known here and can go into
  // the configuration.
  void SetUp() override {
    WriteFile("NATALGEN.CFG", "PATH=" + dir_.path().string() + "/\r\n");
    WriteFile("USERFILE.DAT", std::string(258 * 2, '\0'));  // one user slot, in use
    WriteFile("TODAY.BIR", "B07041962 Earlier List, from Anytown, NY\r\n");
  }
  // The text must stay the same, byte for byte, as the one SetUp writes; change both together. A
  // loop shares one board among its cases, so a case that does write also makes the later ones
  // fail.
  void ExpectBoardUntouched() {
    EXPECT_EQ(ReadFile("TODAY.BIR"), "B07041962 Earlier List, from Anytown, NY\r\n");
    EXPECT_FALSE(std::filesystem::exists("NATALGEN.ERR"));
  }
  ScopedTempDir dir_;
};

TEST_F(ReadyBoard, AnUnknownOptionStartsNoRun) {
  // "--help=all" is unknown although "--help" is known, because help takes no text, and this
  // spelling gets no suggestion.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--frobnicate", ""},
      {"-x", ""},
      {"--help=all", ""},
      {"-", ""},
      {"--chekc", ": did you mean --check?"},
      {"--jsn", ": did you mean --json?"},
  };
  for (const auto& [word, near] : cases) {
    const Outcome outcome = RunNatalgen({word});
    EXPECT_EQ(outcome.status, 64) << word;
    EXPECT_EQ(outcome.out, "") << word;
    // The suggestion stands between the closing quote and the line break, so its table entry
    // carries its own colon and blank.
    EXPECT_EQ(outcome.err,
              "natalgen: unknown option '" + word + "'" + near + "\nTry 'natalgen --help'.\n")
        << word;
    ExpectBoardUntouched();
  }
}

// The report's options without the report: no run, and the line says what is missing.
TEST_F(ReadyBoard, AnOptionOfTheDryRunAloneStartsNoRun) {
  // In {"-u", "--check"} the second word is not swallowed as the text of -u. The message is
  // therefore about the missing TEXT and not about a missing --check.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--user=troll"}, "option '--user' is for the dry run: add --check"},
      {{"-u", "troll"}, "option '-u' is for the dry run: add --check"},
      {{"--json"}, "option '--json' is for the dry run: add --check"},
      {{"--diff"}, "option '--diff' is for the dry run: add --check"},
      {{"--check", "-u"}, "option '-u' needs the TEXT to look for"},
      {{"-u", "--check"}, "option '-u' needs the TEXT to look for"},
      {{"--check", "-u", "--json"}, "option '-u' needs the TEXT to look for"},
  };
  for (const auto& [words, message] : cases) {
    const Outcome outcome = RunNatalgen(words);
    EXPECT_EQ(outcome.status, 64) << Shown(words);
    EXPECT_EQ(outcome.out, "") << Shown(words);
    EXPECT_EQ(outcome.err, "natalgen: " + message + "\nTry 'natalgen --help'.\n") << Shown(words);
    ExpectBoardUntouched();
  }
}

TEST_F(ReadyBoard, AnUnknownOptionIsEchoedWithItsControlBytesEscaped) {
  // The argument holds the sequence with which a terminal sets its window title, ended by the bell
  // byte. Echoed raw it would act on the terminal; escaped, each control byte becomes four
  // printable characters such as \x1b.
  const Outcome outcome = RunNatalgen({"--\x1b]0;x\x07"});
  EXPECT_EQ(outcome.status, 64);
  EXPECT_EQ(outcome.err, "natalgen: unknown option '--\\x1b]0;x\\x07'\nTry 'natalgen --help'.\n");
  ExpectBoardUntouched();
}

TEST_F(ReadyBoard, HelpAndVersionStartNoRun) {
  // In {"-V", "--frobnicate"} the version request ends the reading, so the unknown option after it
  // is never reported. In {"C:\\", "--help"} the directory in front does not start a run either.
  const std::vector<std::vector<std::string>> cases = {
      {"-h"}, {"--version"}, {"C:\\", "--help"}, {"-V", "--frobnicate"}};
  for (const std::vector<std::string>& words : cases) {
    const Outcome outcome = RunNatalgen(words);
    EXPECT_EQ(outcome.status, 0) << Shown(words);
    EXPECT_EQ(outcome.err, "") << Shown(words);
    ExpectBoardUntouched();
  }
}

TEST_F(ReadyBoard, AfterTheEndOfTheOptionsTheRunGoesOn) {
  // Both are words of the tail, which NATALGEN.CFG's PATH= outranks.
  const Outcome outcome = RunNatalgen({"--", "--help"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("File output is complete."), std::string::npos) << outcome.out;
  // The finished run replaced the earlier list with an empty one, as this user file yields no
  // line. That also proves the fixture: a run here does change TODAY.BIR, so ExpectBoardUntouched
  // would notice it.
  EXPECT_EQ(ReadFile("TODAY.BIR"), "");
}

TEST(InformationRequestProgram, AnAnswerThatCannotBeWrittenIsNamed) {
  ScopedTempDir dir;
  for (const std::string word : {"--help", "--version"}) {
    // Two kinds of failure are tried. /dev/full opens normally and refuses the data only when it
    // is written out, so buffered text seems accepted until the flush; a closed output has nothing
    // to write to at all.
    for (const bool closed : {false, true}) {
      testing::ProgramRun run{{word}};
      run.output_file = closed ? "" : "/dev/full";
      run.output_closed = closed;
      const Outcome outcome = testing::RunProgram(NATALGEN_BINARY, run);
      const std::string output = closed ? " to a closed output" : " to /dev/full";
      EXPECT_EQ(outcome.status, 70) << word << output;
      EXPECT_EQ(outcome.err.rfind("natalgen: cannot write the ", 0), 0u) << word << output;
      // Only the fixed part of the message is matched, because the cause after the last colon
      // differs between a full device and a closed output.
      EXPECT_NE(outcome.err.find(" to standard output: "), std::string::npos)
          << word << output << ": " << outcome.err;
    }
  }
}

}  // namespace
}  // namespace natalgen
