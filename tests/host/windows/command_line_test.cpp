// The Windows command line: raw lines split as a sysop means them, and natalgen.exe started
// with such lines through CreateProcessW, so that it reads them from GetCommandLineW.

#include "host/windows/command_line.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/windows/program_run.h"
#include "host/windows/wide_text.h"
#include "support/temp_dir.h"
#include "user_list.h"

namespace natalgen::dos {
namespace {

namespace fs = std::filesystem;

// What CommandLineToArgvW makes of the line, after the program's name.
std::vector<std::wstring> ShellWords(const std::wstring& line) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> found;
  if (words == nullptr) return found;
  for (int i = 1; i < count; ++i) found.emplace_back(words[i]);
  LocalFree(words);
  return found;
}

std::string Shown(const std::vector<std::wstring>& words) {
  std::string shown;
  for (const std::wstring& word : words) shown += "[" + host::Utf8FromWide(word) + "]";
  return shown;
}

struct Splitting {
  std::wstring line;
  std::vector<std::wstring> words;
  bool as_the_shell_reads_it;  // false where "\"" before a blank closes the quotes
};

TEST(SplitCommandLine, QuotedDirectoriesKeepTheirClosingBackslash) {
  const std::vector<Splitting> splittings = {
      {LR"(natalgen "C:\TODAY\")", {LR"(C:\TODAY\)"}, false},
      {LR"(natalgen "C:\TODAY\" --check)", {LR"(C:\TODAY\)", L"--check"}, false},
      {LR"(natalgen "C:\MY BBS\")", {LR"(C:\MY BBS\)"}, false},
      {L"natalgen \"C:\\TODAY\\\"\t--check", {LR"(C:\TODAY\)", L"--check"}, false},
      {LR"(natalgen --check "C:\MY BBS\TODAY\" )", {L"--check", LR"(C:\MY BBS\TODAY\)"}, false},
      // Pairs in front stay one backslash each.
      {LR"(natalgen "C:\\\" x)", {LR"(C:\\)", L"x"}, false},
      {LR"(natalgen "\")", {LR"(\)"}, false},
      // Everything else as CommandLineToArgvW: a quote inside a word, doubled backslashes
      // before a closing quote, "\"" that a letter follows or that stands outside quotes.
      {LR"(natalgen "C:\TODAY\\")", {LR"(C:\TODAY\)"}, true},
      {LR"(natalgen C:\TODAY\)", {LR"(C:\TODAY\)"}, true},
      {LR"(natalgen C:\TODAY\" x)", {LR"(C:\TODAY")", L"x"}, true},
      {LR"(natalgen "say \"hi" x)", {LR"(say "hi)", L"x"}, true},
      {LR"(natalgen a\\b\\\\"c d")", {LR"(a\\b\\c d)"}, true},
      {LR"(natalgen a\\\"b)", {LR"(a\"b)"}, true},
      {LR"(natalgen "a""b")", {LR"(a"b)"}, true},
      {LR"(natalgen "a""b" x)", {LR"(a"b x)"}, true},
      {LR"(natalgen """ x)", {L"\"", L"x"}, true},
      {LR"(natalgen """""")", {L"\"\""}, true},
      {LR"(natalgen a""b a"""b)", {L"ab", L"a\"b"}, true},
      {LR"(natalgen "" ""  x)", {L"", L"", L"x"}, true},
      {LR"(natalgen "C:\MY BBS)", {LR"(C:\MY BBS)"}, true},
      {L"natalgen \t C:\\TODAY\\ \t ", {LR"(C:\TODAY\)"}, true},
      {L"natalgen", {}, true},
      // The program's name knows no backslash rule and may run into the first word.
      {LR"("C:\NATALGEN\"x y)", {L"x", L"y"}, true},
      {LR"("C:\MY PROGRAMS\natalgen.exe" /?)", {L"/?"}, true},
      {LR"(C:\NATALGEN\nat"al gen".exe C:\TODAY\)", {LR"(gen.exe C:\TODAY\)"}, true},
      {LR"( /TODAY/)", {L"/TODAY/"}, true},
  };
  for (const Splitting& splitting : splittings) {
    const std::string line = host::Utf8FromWide(splitting.line);
    EXPECT_EQ(host::SplitCommandLine(splitting.line), splitting.words)
        << line << " gives " << Shown(host::SplitCommandLine(splitting.line));
    if (splitting.as_the_shell_reads_it) {
      EXPECT_EQ(ShellWords(splitting.line), splitting.words)
          << line << ": CommandLineToArgvW gives " << Shown(ShellWords(splitting.line));
    } else {
      EXPECT_NE(ShellWords(splitting.line), splitting.words) << line;
    }
  }
}

// A board in a fresh directory mapped to C:, its user file in BBS\ and TODAY\ ready for the
// list, where natalgen.exe is started with raw command lines.
class CommandLineProgram : public ::testing::Test {
 protected:
  CommandLineProgram() {
    const fs::path cases =
        fs::path(NATALGEN_SOURCE_DIR) / "tests/e2e/cases/output_from_command_line";
    fs::create_directories(root() / "BBS");
    std::ifstream users(cases / "board/BBS/ALLUSERS.DAT.users");
    fixtures::WriteUserFile(fixtures::ReadUserList(users), (root() / "BBS/ALLUSERS.DAT").string());
    list_ = testing::ReadFile(cases / "expected/files/TODAY/TODAY.BIR");
    for (const char* directory : {"TODAY", "MY BBS", "MYBBS"}) {
      fs::create_directories(root() / directory);
    }
  }

  const fs::path& root() const { return scratch_.path(); }

  // Each run writes its outputs into a folder of its own: under Wine the files of the run
  // before may still be held for a moment after it ended.
  e2e::RunResult Run(const std::wstring& words) {
    const fs::path outputs = root() / "outputs" / std::to_string(++runs_);
    fs::create_directories(outputs);
    return testing::RunCommandLine(testing::ProgramOnCommandLine() + L" " + words,
                                   {"NATALGEN_DRIVES=C=" + root().string()}, root() / "BBS",
                                   outputs);
  }

  std::string list_;  // what a run writes from the board's user file

 private:
  testing::ScopedTempDir scratch_;
  int runs_ = 0;
};

TEST_F(CommandLineProgram, AQuotedDirectoryIsTheDirectoryItLooksLike) {
  struct Line {
    std::wstring words;
    fs::path list;  // where TODAY.BIR is written
  };
  // DOS (and so DOSBox on the drive it maps) drops the blank: C:\MY BBS\ is C:\MYBBS\.
  for (const Line& line : std::vector<Line>{{LR"("C:\TODAY\")", "TODAY"},
                                            {LR"("C:\MY BBS\")", "MYBBS"},
                                            {LR"("C:\MY BBS\" )", "MYBBS"}}) {
    const std::string shown = host::Utf8FromWide(line.words);
    const e2e::RunResult result = Run(line.words);
    EXPECT_EQ(result.status, 0) << shown << ": " << result.standard_error;
    EXPECT_EQ(testing::ReadFile(root() / line.list / "TODAY.BIR"), list_) << shown;
    fs::remove(root() / line.list / "TODAY.BIR");
  }
}

TEST_F(CommandLineProgram, AnOptionBehindAQuotedDirectoryStaysAnOption) {
  const e2e::RunResult result = Run(LR"("C:\TODAY\" --check)");
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_NE(result.standard_output.find("B07041962 Pat Sample"), std::string::npos)
      << result.standard_output;
  EXPECT_FALSE(fs::exists(root() / "TODAY/TODAY.BIR"));
}

TEST_F(CommandLineProgram, SlashAsksForTheHelpOrIsRefused) {
  const e2e::RunResult help = Run(L"/?");
  EXPECT_EQ(help.status, 0) << help.standard_error;
  EXPECT_EQ(help.standard_output, Run(L"--help").standard_output);
  EXPECT_EQ(help.standard_output.rfind("Usage: natalgen", 0), 0u) << help.standard_output;

  const std::string refused =
      "cannot be a directory: Windows directories are written with a drive and backslashes, as "
      "in C:\\TODAY\\";
  // A switch one slip from an option is told the option; anything else is no directory.
  const std::pair<std::wstring, std::string> cases[] = {
      {L"/TODAY/", refused},
      {L"/x", refused},
      {L"C:\\TODAY\\ /check", "unknown option '/check': did you mean --check?"},
      {L"/json --check C:\\TODAY\\", "unknown option '/json': did you mean --json?"},
      {L"/user=BOB", "unknown option '/user=BOB': did you mean --user?"},
      {L"-- /?", refused},
      {L"-- /TODAY/", refused},
      {L"\"/MY BBS/\"", refused},
  };
  for (const auto& [words, said] : cases) {
    const std::string shown = host::Utf8FromWide(words);
    const e2e::RunResult result = Run(words);
    EXPECT_EQ(result.status, 64) << shown;
    EXPECT_EQ(result.standard_output, "") << shown;
    EXPECT_NE(result.standard_error.find(said), std::string::npos)
        << shown << ": " << result.standard_error;
    EXPECT_FALSE(fs::exists(root() / "TODAY/TODAY.BIR")) << shown;
  }
}

}  // namespace
}  // namespace natalgen::dos
