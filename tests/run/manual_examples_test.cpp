// Every natalgen command line in the examples of README.md, the manual page and
// NATALGEN.DOC runs as written: on the manuals' board laid out where the examples say
// (/srv/dos/c/WC30, its DOSBox configuration in /home/sysop), in a mount namespace of its
// own so that nothing of this machine's /srv, /home, /usr/local/bin or /var/log is
// touched, and where a document shows what a command prints, it prints that.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_cases.h"
#include "run/manual_blocks.h"
#include "support/temp_dir.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kBoardCase = fs::path(NATALGEN_SOURCE_DIR) / "tests/e2e/cases/documented_example";

// Where a block's commands start: a fresh login shell in "/" (the block sets up what it
// needs), the same in the board's directory, where the manuals run the program, or there
// with the board's map exported, as the text before such an example says.
enum class Start { kFreshShell, kBoardDirectory, kBoardWithMap };

// The directories of this machine that the namespace mounts over, and the folder of the
// test's own directory each one is.
const std::vector<std::pair<std::string, std::string>> kMounts = {
    {"/srv", "srv"}, {"/home", "home"}, {"/usr/local/bin", "bin"}, {"/var/log", "log"}};

struct ExampleBlock {
  std::string document;    // README.md, doc/natalgen.1 or doc/NATALGEN.DOC
  std::string first_line;  // of the block, as the example shows it
  Start start;
  bool config;                     // the board has the manuals' NATALGEN.CFG
  std::vector<std::string> lists;  // the TODAY.BIR the block writes, in order
  std::string log;                 // the file its commands' output goes to, if any
};

// The blocks of the examples that hold a natalgen command line; a block of the Windows
// host, and a block whose commands are no natalgen command (make, dpkg, systemctl),
// stand in kNotRun.
const std::vector<ExampleBlock> kBlocks = {
    {"README.md",
     "cd /srv/dos/c/WC30",
     Start::kFreshShell,
     false,
     {"/srv/dos/c/WC30/TODAY.BIR", "/srv/bbs/today/TODAY.BIR"},
     ""},
    {"README.md",
     "NATALGEN_DRIVES=@/home/sysop/.dosbox/dosbox-0.74-3.conf natalgen 'C:\\WC30\\'",
     Start::kBoardDirectory,
     true,
     {"/srv/dos/c/WC30/TODAY.BIR"},
     ""},
    {"README.md",
     "$ natalgen --check -u hood 'C:\\WC30\\' | head -1",
     Start::kBoardWithMap,
     true,
     {},
     ""},
    {"doc/natalgen.1",
     "natalgen --check -u hood 'C:\\WC30\\' | head -1",
     Start::kBoardWithMap,
     true,
     {},
     ""},
    {"doc/natalgen.1",
     "NATALGEN_DRIVES=@/home/sysop/.dosbox/dosbox-0.74-3.conf natalgen 'C:\\WC30\\'",
     Start::kBoardDirectory,
     true,
     {"/srv/dos/c/WC30/TODAY.BIR"},
     ""},
    {"doc/natalgen.1",
     "cd /srv/dos/c/WC30",
     Start::kFreshShell,
     true,
     {"/srv/dos/c/WC30/TODAY.BIR"},
     ""},
    {"doc/natalgen.1",
     "5 0 * * * cd /srv/dos/c/WC30 && NATALGEN_DRIVES='C=/srv/dos/c' /usr/local/bin/natalgen "
     "'C:\\WC30\\' >>\"$HOME/natalgen.log\" 2>&1",
     Start::kFreshShell,
     true,
     {"/srv/dos/c/WC30/TODAY.BIR"},
     "/home/sysop/natalgen.log"},
    {"doc/natalgen.1",
     "#!/bin/sh",
     Start::kFreshShell,
     true,
     {"/srv/dos/c/WC30/TODAY.BIR"},
     "/var/log/natalgen.log"},
    {"doc/NATALGEN.DOC",
     "natalgen 'C:\\WC30\\'",
     Start::kBoardWithMap,
     true,
     {"/srv/dos/c/WC30/TODAY.BIR"},
     ""},
    {"doc/NATALGEN.DOC",
     "natalgen --check -u hood 'C:\\WC30\\' | head -1",
     Start::kBoardWithMap,
     true,
     {},
     ""},
    {"doc/NATALGEN.DOC",
     "cd /srv/dos/c/WC30",
     Start::kFreshShell,
     true,
     {"/srv/dos/c/WC30/TODAY.BIR"},
     ""},
    {"doc/NATALGEN.DOC",
     "#!/bin/sh",
     Start::kFreshShell,
     true,
     {"/srv/dos/c/WC30/TODAY.BIR"},
     "/var/log/natalgen.log"},
};

const std::vector<std::string> kNotRun = {
    "systemctl daemon-reload",  // installs units (their test is the package's)
    "dpkg -i build/natalgen_3.10_amd64.deb",
    // The Windows host's, on a drive D: that the tests under Wine do not have.
    "set NATALGEN_DRIVES=C=D:\\dosbox\\c",
};

std::vector<std::vector<std::string>> BlocksOf(const std::string& document) {
  if (document == "README.md") return ReadmeBlocks();
  if (document == "doc/natalgen.1") return ManExamples();
  return DocExamples();
}

bool IsProgramLine(const std::string& line) {
  static const std::regex program(R"((^|[\s;&|/'"])natalgen(\.exe)?( |$))");
  return std::regex_search(line, program) && !line.starts_with("natalgen: ") &&
         !line.starts_with("Try 'natalgen");
}

// A line the sysop types, as the shell gets it: without a prompt, or a crontab line's
// five time fields.
std::string TypedCommand(const std::string& line) {
  static const std::regex crontab(R"(^([0-9*,/-]+ ){5}(.*)$)");
  std::smatch found;
  if (line.starts_with("$ ")) return line.substr(2);
  if (std::regex_match(line, found, crontab)) return found[2];
  return line;
}

bool IsCommand(const std::string& line) {
  return line.starts_with("$ ") || line.starts_with("cd ") || IsProgramLine(line) ||
         TypedCommand(line) != line;
}

// One command of a block and what the example shows it printing.
struct Command {
  std::string typed;
  std::vector<std::string> shown;
};

std::vector<Command> CommandsOf(const std::vector<std::string>& block) {
  std::vector<Command> commands;
  for (const std::string& line : block) {
    if (IsCommand(line)) {
      commands.push_back({TypedCommand(line), {}});
    } else if (!commands.empty()) {
      commands.back().shown.push_back(line);
    }
  }
  return commands;
}

class ManualExamples : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "no private mount namespace can be made here (unshare -rm)";
    }
    for (const auto& [mounted, folder] : kMounts) {
      if (!fs::is_directory(mounted)) GTEST_SKIP() << "no " << mounted << " to mount over";
    }
  }

  // The manuals' board under root/srv, its DOSBox configuration under root/home, the
  // program in root/bin and an empty root/log, as the namespace mounts them.
  void MakeBoard(bool config) {
    const fs::path root = dir_.path() / "root";
    fs::remove_all(root);
    e2e::PrepareBoard(kBoardCase / "board", root);
    if (!config) fs::remove(root / "srv/dos/c/WC30/NATALGEN.CFG");
    fs::create_directories(root / "srv/bbs/today");
    fs::create_directories(root / "home/sysop/.dosbox");
    WriteFile(root / "home/sysop/.dosbox/dosbox-0.74-3.conf", "[autoexec]\nmount c /srv/dos/c\n");
    fs::create_directories(root / "bin");
    fs::copy_file(NATALGEN_BINARY, root / "bin/natalgen");
    fs::create_directories(root / "log");
    fs::create_directories(dir_.path() / "out");
  }

  // Where a path of the namespace is in the test's directory.
  fs::path OnHost(const std::string& path) const {
    for (const auto& [mounted, folder] : kMounts) {
      if (path.starts_with(mounted + "/")) {
        return dir_.path() / "root" / folder / path.substr(mounted.size() + 1);
      }
    }
    ADD_FAILURE() << path << " is in no directory the namespace mounts";
    return {};
  }

  // Runs the script in the namespace with a login's bare environment; false when the
  // namespace cannot be set up.
  bool RunInNamespace(const std::string& script) {
    const fs::path file = dir_.path() / "out/block.sh";
    WriteFile(file, script);
    const fs::path root = dir_.path() / "root";
    std::string mounts;
    for (const auto& [mounted, folder] : kMounts) {
      mounts += "mount --bind '" + (root / folder).string() + "' " + mounted + " && ";
    }
    const std::string command = "unshare -rm sh -c \"" + mounts +
                                "exec env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/sysop "
                                "LC_ALL=C.UTF-8 sh '" +
                                file.string() + "'\" </dev/null >'" +
                                (dir_.path() / "out/shell.txt").string() + "' 2>&1";
    return std::system(command.c_str()) == 0;
  }

  ScopedTempDir dir_;
};

TEST(ManualExampleBlocks, EveryBlockWithACommandLineIsKnown) {
  for (const std::string document : {"README.md", "doc/natalgen.1", "doc/NATALGEN.DOC"}) {
    for (const auto& block : BlocksOf(document)) {
      if (std::none_of(block.begin(), block.end(), IsProgramLine)) continue;
      const bool known = std::any_of(kBlocks.begin(), kBlocks.end(), [&](const ExampleBlock& b) {
        return b.document == document && b.first_line == block.front();
      });
      const bool not_run =
          std::find(kNotRun.begin(), kNotRun.end(), block.front()) != kNotRun.end();
      EXPECT_TRUE(known || not_run)
          << document << ": an example without its run: " << block.front();
    }
  }
}

TEST_F(ManualExamples, RunAsWritten) {
  const std::string list = ReadFile(kBoardCase / "expected/files/srv/dos/c/WC30/TODAY.BIR");
  for (const ExampleBlock& example : kBlocks) {
    const auto blocks = BlocksOf(example.document);
    const auto block = std::find_if(blocks.begin(), blocks.end(), [&](const auto& b) {
      return !b.empty() && b.front() == example.first_line;
    });
    ASSERT_NE(block, blocks.end())
        << example.document << " no longer shows: " << example.first_line;
    const std::string shown = example.document + ": " + example.first_line;
    MakeBoard(example.config);
    const fs::path out = dir_.path() / "out";
    std::string script;
    if (example.start == Start::kBoardDirectory) {
      script += "cd /srv/dos/c/WC30 || exit 1\n";
    } else if (example.start == Start::kBoardWithMap) {
      script +=
          "cd /srv/dos/c/WC30 || exit 1\nNATALGEN_DRIVES='C=/srv/dos/c'\nexport NATALGEN_DRIVES\n";
    } else {
      script += "cd / || exit 1\n";
    }
    std::vector<Command> commands;
    if (example.first_line.starts_with("#!")) {
      WriteFile(out / "example.sh", [&] {
        std::string text;
        for (const std::string& line : *block) text += line + "\n";
        return text;
      }());
      commands.push_back({"sh '" + (out / "example.sh").string() + "'", {}});
    } else {
      commands = CommandsOf(*block);
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const std::string n = std::to_string(i);
      script += "{ " + commands[i].typed + "\n} >'" + (out / ("out." + n)).string() + "' 2>'" +
                (out / ("err." + n)).string() + "'\necho $? >'" + (out / ("status." + n)).string() +
                "'\n";
    }
    ASSERT_TRUE(RunInNamespace(script)) << shown << "\n" << ReadFile(out / "shell.txt");
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const std::string n = std::to_string(i);
      const std::string err = ReadFile(out / ("err." + n));
      EXPECT_EQ(ReadFile(out / ("status." + n)), "0\n") << shown << "\n"
                                                        << commands[i].typed << "\n"
                                                        << err;
      if (!commands[i].shown.empty()) {
        std::string printed;
        for (const std::string& line : commands[i].shown) printed += line + "\n";
        EXPECT_EQ(ReadFile(out / ("out." + n)), printed) << shown << "\n" << commands[i].typed;
      }
    }
    // Each list in place, and the nightly line that names it on standard error or in the log.
    std::string said;
    for (std::size_t i = 0; i < commands.size(); ++i)
      said += ReadFile(out / ("err." + std::to_string(i)));
    if (!example.log.empty()) said += ReadFile(OnHost(example.log));
    for (const std::string& written : example.lists) {
      EXPECT_TRUE(fs::exists(OnHost(written))) << shown << ": no " << written;
      if (example.config) {
        EXPECT_EQ(ReadFile(OnHost(written)), list) << shown;
      }
      EXPECT_NE(said.find(" s: " + written + "\n"), std::string::npos) << shown << "\n" << said;
    }
    if (example.lists.empty()) {
      EXPECT_FALSE(fs::exists(OnHost("/srv/dos/c/WC30/TODAY.BIR"))) << shown;
    }
  }
}

}  // namespace
}  // namespace natalgen::testing
