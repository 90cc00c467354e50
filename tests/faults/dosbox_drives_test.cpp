// The drives of a DOSBox configuration as DOSBox itself makes them: for each layout the
// real DOSBox runs the configuration's mounts and lists every drive (each directory holds
// a tag file of its own name), and natalgen --check, with NATALGEN_DRIVES naming the same
// configuration (or the entry given), must put each drive it maps on the directory DOSBox
// lists for it. Skipped where dosbox cannot start.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "faults/child_run.h"
#include "faults/fault_board.h"
#include "support/temp_dir.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

struct DrivesLayout {
  const char* name;
  std::vector<std::string> directories;      // made below the work directory, each tagged
  std::map<std::string, std::string> links;  // link name -> its text
  std::string mounts;                        // the [autoexec] lines; "{w}" is the work directory
  std::string entry;                         // NATALGEN_DRIVES when not the configuration itself
  std::string left_out = {};  // letters DOSBox mounts that natalgen leaves out (a CD-ROM)
};
void PrintTo(const DrivesLayout& c, std::ostream* out) { *out << c.name; }

std::string Placed(std::string text, const std::string& work) {
  for (std::size_t at; (at = text.find("{w}")) != std::string::npos;) text.replace(at, 3, work);
  return text;
}

std::string Tag(const std::string& directory) {
  std::string tag;
  for (char c : directory) tag += c == '/' ? '_' : static_cast<char>(std::toupper(c));
  return tag.substr(0, 8) + ".TAG";
}

// The tag DOSBox lists on each drive from C: to X: (Y: holds the answers), or nothing.
std::map<char, std::string> DrivesDosboxLists(const fs::path& work, const std::string& mounts) {
  const fs::path answers = work / "answers";
  fs::create_directories(answers);
  std::string autoexec = "[autoexec]\r\n" + mounts + "mount y \"" + answers.string() + "\"\r\n";
  for (char letter = 'C'; letter <= 'X'; ++letter) {
    const std::string drive(1, letter);
    autoexec += "dir /b " + drive + ":\\*.TAG > Y:\\" + drive + ".OUT\r\n";
  }
  autoexec += "exit\r\n";
  WriteBytes(work / "dosbox.conf", autoexec);
  ChildOptions options;
  options.arguments = {"-conf", (work / "dosbox.conf").string(), "-noconsole"};
  options.directory = work;
  options.environment = {
      {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", work.string()}};
  options.time_limit = std::chrono::seconds(30);
  const ChildEnd end = RunToEnd("/usr/bin/dosbox", options);
  std::map<char, std::string> drives;
  if (end.timed_out || end.code != 0) return drives;
  for (char letter = 'C'; letter <= 'X'; ++letter) {
    const fs::path answer = answers / (std::string(1, letter) + ".OUT");
    std::string listed = fs::exists(answer) ? ReadBytes(answer) : std::string();
    const std::size_t end_of_name = listed.find_first_of("\r\n");
    listed = listed.substr(0, end_of_name);
    if (listed.ends_with(".TAG")) drives[letter] = listed;
  }
  drives['Z'] = "dosbox";  // a sign that DOSBox ran
  return drives;
}

// The tag of the directory natalgen --check puts TODAY.BIR of LETTER:\ in, or nothing.
std::string NatalgenDrive(const fs::path& work, const std::string& drives, char letter) {
  ChildOptions options;
  options.directory = work / "run";
  options.arguments = {"--check", std::string(1, letter) + ":\\"};
  options.environment = {{"NATALGEN_DRIVES", drives}, {"HOME", work.string()}};
  const ChildEnd end = RunToEnd(NATALGEN_BINARY, options);
  const std::string& report = end.standard_output;
  const std::string prefix = "TODAY.BIR: " + std::string(1, letter) + ":\\TODAY.BIR (";
  const std::size_t from = report.find(prefix);
  if (from == std::string::npos) return {};
  const std::size_t to = report.find("/TODAY.BIR)", from);
  const fs::path directory = report.substr(from + prefix.size(), to - from - prefix.size());
  for (const auto& file : fs::directory_iterator(directory)) {
    if (file.path().extension() == ".TAG") return file.path().filename().string();
  }
  return "(untagged " + directory.string() + ")";
}

class DosboxDrives : public ::testing::TestWithParam<DrivesLayout> {};

TEST_P(DosboxDrives, AreTheDrivesDosboxMakes) {
  if (access("/usr/bin/dosbox", X_OK) != 0) GTEST_SKIP() << "dosbox is not installed";
  const DrivesLayout& layout = GetParam();
  ScopedTempDir temp;
  const fs::path work = temp.path();
  for (const std::string& directory : layout.directories) {
    fs::create_directories(work / directory);
    WriteBytes(work / directory / Tag(directory), directory);
  }
  for (const auto& [link, text] : layout.links) fs::create_directory_symlink(text, work / link);
  WriteBytes(work / "afile", "not a directory\n");
  fs::create_directories(work / "run");
  WriteBytes(work / "run" / "ALLUSERS.DAT", SyntheticUserFile(1));
  const std::string mounts = Placed(layout.mounts, work.string());
  const std::map<char, std::string> dosbox = DrivesDosboxLists(work, mounts);
  if (dosbox.empty()) GTEST_SKIP() << "dosbox could not be started here";
  // natalgen reads the mounts from a file of their own, beside DOSBox's.
  WriteBytes(work / "mounts.conf", "[autoexec]\r\n" + mounts);
  const std::string drives = layout.entry.empty() ? "@" + (work / "mounts.conf").string()
                                                  : Placed(layout.entry, work.string());
  for (char letter = 'C'; letter <= 'X'; ++letter) {
    SCOPED_TRACE(std::string(1, letter) + ":");
    const auto listed = dosbox.find(letter);
    const std::string mapped = NatalgenDrive(work, drives, letter);
    if (layout.left_out.find(letter) != std::string::npos) {
      EXPECT_NE(listed, dosbox.end());
      EXPECT_EQ(mapped, "");
    } else {
      EXPECT_EQ(mapped, listed == dosbox.end() ? std::string() : listed->second);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DosboxDrives,
    ::testing::Values(
        DrivesLayout{"RefusedMountsLeaveTheLetterFree",
                     {"real"},
                     {},
                     "mount c {w}/gone\r\nmount c {w}/afile\r\nmount c ~nosuchuser/x\r\n"
                     "mount c '{w}/real'\r\nmount c {w}/real\r\n",
                     ""},
        DrivesLayout{"ACdromTakesItsLetter",
                     {"cd", "real", "other"},
                     {},
                     "mount d {w}/cd -t cdrom\r\nmount d {w}/real\r\nmount c {w}/other\r\n",
                     "",
                     "D"},
        DrivesLayout{"RedirectionsAndDrivePrefixes",
                     {"real", "other", "third"},
                     {},
                     "mount >nul c {w}/real\r\nz:mount d {w}/other\r\n@mount e {w}/third > nul\r\n",
                     ""},
        // ".." after a link climbs from where the link leads.
        DrivesLayout{"UpFromWhereALinkLeads",
                     {"a", "deep/a", "deep/inner"},
                     {{"link", "deep/inner"}},
                     "mount c {w}/link/../a\r\nmount d link/../a\r\n",
                     ""},
        DrivesLayout{"AnEntryUpFromWhereALinkLeads",
                     {"a", "deep/a", "deep/inner"},
                     {{"link", "deep/inner"}},
                     "mount c {w}/link/../a\r\n",
                     "C={w}/link/../a"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace natalgen::testing
