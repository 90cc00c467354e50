// Every example of the zip's README.txt runs as written: its command lines go to the
// command prompt unchanged, on boards without NATALGEN.CFG laid out on drive C: where the
// examples say, with natalgen.exe in C:\NATALGEN\.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "host/windows/program_run.h"
#include "host/windows/wide_text.h"
#include "support/temp_dir.h"
#include "user_list.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

// The README's examples: runs of lines indented by four blanks, which lose that indent.
std::vector<std::vector<std::string>> Examples() {
  std::vector<std::vector<std::string>> blocks;
  std::ifstream in(fs::path(NATALGEN_SOURCE_DIR) / "doc/windows/README.txt");
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool example = line.starts_with("    ");
    if (example && !inside) blocks.emplace_back();
    if (example) blocks.back().push_back(line.substr(4));
    inside = example;
  }
  return blocks;
}

// What the command prompt is given: a block of typed lines as a batch file, or the task a
// schtasks line creates as the Task Scheduler starts it.
std::wstring PromptCommand(const std::vector<std::string>& block, const fs::path& batch) {
  const std::string& first = block.front();
  const std::size_t task = first.find(" /tr \"");
  if (first.starts_with("schtasks ") && task != std::string::npos && first.back() == '"') {
    return host::WideFromUtf8(first.substr(task + 6, first.size() - task - 7));
  }
  std::string lines = "@echo off\r\n";
  for (const std::string& line : block) lines += line + "\r\n";
  WriteFile(batch, lines);
  return L"cmd /c " + batch.wstring();
}

struct Expectation {
  fs::path list;         // the TODAY.BIR the example writes or, for the dry run, leaves
  bool dry_run = false;  // the report on standard output instead of a new list
  fs::path log;          // where the example sends its output, when not to the console
};

// The folders of drive C: that the examples use, made afresh and removed afterwards.
class ReadmeExamples : public ::testing::Test {
 protected:
  ReadmeExamples() {
    RemoveFolders();
    const fs::path cases =
        fs::path(NATALGEN_SOURCE_DIR) / "tests/e2e/cases/output_from_command_line";
    for (const char* board : {"C:\\WC30", "C:\\MY BBS", "C:\\DOSBox\\c\\WC30"}) {
      fs::create_directories(board);
      std::ifstream users(cases / "board/BBS/ALLUSERS.DAT.users");
      fixtures::WriteUserFile(fixtures::ReadUserList(users),
                              (fs::path(board) / "ALLUSERS.DAT").string());
    }
    for (const char* folder : {"C:\\TODAY", "C:\\MY BBS\\TODAY", "C:\\NATALGEN"}) {
      fs::create_directories(folder);
    }
    fs::copy_file(fs::path(NATALGEN_BINARY), "C:\\NATALGEN\\natalgen.exe");
    list_ = ReadFile(cases / "expected/files/TODAY/TODAY.BIR");
  }
  ~ReadmeExamples() override { RemoveFolders(); }

  static void RemoveFolders() {
    std::error_code ignored;
    for (const char* folder :
         {"C:\\WC30", "C:\\MY BBS", "C:\\DOSBox", "C:\\TODAY", "C:\\NATALGEN"}) {
      fs::remove_all(folder, ignored);
    }
  }

  std::string list_;  // what a run writes from the boards' user file
  ScopedTempDir scratch_;
};

TEST_F(ReadmeExamples, RunAsWritten) {
  const std::vector<Expectation> expectations = {
      {"C:\\TODAY\\TODAY.BIR", false, {}},
      {"C:\\MY BBS\\TODAY\\TODAY.BIR", false, {}},
      {"C:\\TODAY\\TODAY.BIR", true, {}},
      {"C:\\DOSBox\\c\\WC30\\TODAY.BIR", false, {}},
      {"C:\\DOSBox\\c\\WC30\\TODAY.BIR", false, "C:\\NATALGEN\\natalgen.log"},
  };
  const auto examples = Examples();
  ASSERT_EQ(examples.size(), expectations.size()) << "an example without its expectation";
  const std::string old_list = "B01011950 Earlier List\r\n";
  for (std::size_t i = 0; i < examples.size(); ++i) {
    const Expectation& expected = expectations[i];
    const std::string shown = examples[i].back();
    WriteFile(expected.list, old_list);
    const fs::path outputs = scratch_.path() / std::to_string(i);
    fs::create_directories(outputs);
    const e2e::RunResult result = RunCommandLine(
        PromptCommand(examples[i], outputs / "example.bat"),
        {"SystemRoot=C:\\windows", "PATH=C:\\windows\\system32;C:\\windows"}, "C:\\", outputs);
    EXPECT_EQ(result.status, 0) << shown << "\n" << result.standard_output << result.standard_error;
    // A real run says on standard error what it listed, where it went and how long it
    // took; a dry run and a run whose standard error goes to a log say nothing there.
    const std::string said = result.standard_error;
    if (expected.dry_run || !expected.log.empty()) {
      EXPECT_EQ(said, "") << shown;
    } else {
      const std::regex start(
          "^natalgen: [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4} "
          "listed 3 of 3 slots in ");
      const std::string end = " s: " + expected.list.string() + "\r\n";
      EXPECT_TRUE(std::regex_search(said, start) && said.ends_with(end)) << shown << "\n" << said;
    }
    EXPECT_EQ(ReadFile(expected.list), expected.dry_run ? old_list : list_) << shown;
    const std::string output =
        expected.log.empty() ? result.standard_output : ReadFile(expected.log);
    const std::string wanted =
        expected.dry_run ? "B07041962 Pat Sample, from Anytown, NY" : "File output is complete.";
    EXPECT_NE(output.find(wanted), std::string::npos) << shown << "\n" << output;
    if (!expected.log.empty()) {
      EXPECT_NE(output.find(" listed 3 of 3 slots in "), std::string::npos) << output;
    }
  }
}

}  // namespace
}  // namespace natalgen::testing
