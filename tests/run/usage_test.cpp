#include "run/usage.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace natalgen {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;

struct Answer {
  bool handled = false;
  int status = -1;
  std::string text;
};

Answer Ask(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  Answer answer;
  answer.handled = HandleInformationRequest(arguments, out, answer.status);
  answer.text = out.str();
  return answer;
}

TEST(InformationRequest, HelpIsAUsageTextWithStatusZero) {
  const Answer answer = Ask({"--help"});
  ASSERT_TRUE(answer.handled);
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.text.rfind("Usage: natalgen DRIVE:\\DIRECTORY\\\n", 0), 0u) << answer.text;
  EXPECT_NE(answer.text.find("NATALGEN_DRIVES"), std::string::npos);
  EXPECT_NE(answer.text.find("man natalgen"), std::string::npos);
}

TEST(InformationRequest, HelpFitsAnEightyColumnScreen) {
  std::istringstream lines(Ask({"--help"}).text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST(InformationRequest, VersionNamesTheProgramAndItsVersionFirst) {
  const Answer answer = Ask({"--version"});
  ASSERT_TRUE(answer.handled);
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.text.substr(0, answer.text.find('\n')), "natalgen 3.10");
}

TEST(InformationRequest, OnlyTheWholeCommandLineIsARequest) {
  const std::vector<std::vector<std::string>> others = {
      {},
      {"--HELP"},
      {"--Version"},
      {"-h"},
      {"--help", "C:\\TODAY\\"},
      {"--version", "--help"},
      {"C:\\TODAY\\", "--help"},
      {" --help"},
      {"--help "},
      {"C:\\TODAY\\"},
  };
  for (const auto& arguments : others) {
    std::string shown;
    for (const auto& word : arguments) shown += "[" + word + "]";
    const Answer answer = Ask(arguments);
    EXPECT_FALSE(answer.handled) << shown;
    EXPECT_EQ(answer.status, -1) << shown;
    EXPECT_EQ(answer.text, "") << shown;
  }
}

TEST(InformationRequest, AFailedWriteIsNotReportedAsSuccess) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  int status = -1;
  ASSERT_TRUE(HandleInformationRequest({"--help"}, out, status));
  EXPECT_NE(status, 0);
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built program in the current directory with its output in files, so that
// standard output is not a terminal.
Outcome RunProgram(const std::string& words, const std::string& environment = "") {
  const std::string command =
      environment + " '" NATALGEN_BINARY "' " + words + " >stdout.txt 2>stderr.txt </dev/null";
  const int raw = std::system(command.c_str());
  Outcome outcome;
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = ReadFile("stdout.txt");
  outcome.err = ReadFile("stderr.txt");
  return outcome;
}

TEST(InformationRequestProgram, AnswersWithoutDrawingAnything) {
  ScopedTempDir dir;
  for (const std::string word : {"--help", "--version"}) {
    // Even a broken drive map does not stand in the way of the answer.
    const Outcome outcome = RunProgram(word, "NATALGEN_DRIVES='C=relative'");
    EXPECT_EQ(outcome.status, 0) << word;
    EXPECT_EQ(outcome.out, Ask({word}).text) << word;
    EXPECT_EQ(outcome.err, "") << word;
    EXPECT_EQ(outcome.out.find('\x1b'), std::string::npos) << word;
  }
  EXPECT_FALSE(std::filesystem::exists("NATALGEN.ERR"));
  EXPECT_FALSE(std::filesystem::exists("TODAY.BIR"));
}

TEST(InformationRequestProgram, AnotherWordMakesItAnOrdinaryRun) {
  ScopedTempDir dir;
  // With a broken drive map an ordinary run ends at once; the help never shows.
  const Outcome outcome = RunProgram("--help extra", "NATALGEN_DRIVES='C=relative'");
  EXPECT_EQ(outcome.status, 78);
  EXPECT_EQ(outcome.out.find("Usage:"), std::string::npos);
  EXPECT_EQ(outcome.err.rfind("natalgen: NATALGEN_DRIVES: ", 0), 0u) << outcome.err;
}

TEST(InformationRequestProgram, AFullStandardOutputGivesAFailureStatus) {
  const int raw = std::system("'" NATALGEN_BINARY "' --help >/dev/full 2>/dev/null");
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_NE(WEXITSTATUS(raw), 0);
}

}  // namespace
}  // namespace natalgen
