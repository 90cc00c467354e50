#pragma once
// Runs the record stage on a user file in a fresh temporary board, the way the run flow
// enters it: the user file and TODAY.BIR's directory are real files, the stage ends in
// ExitProgram, and a failure that nobody tests for goes through the error trap.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "records/record_loop.h"
#include "screen/error_screens.h"
#include "screen/exit_program.h"
#include "state/exit_status.h"
#include "state/program_state.h"
#include "support/read_faults.h"
#include "support/temp_dir.h"
#include "user_file_builder.h"

namespace natalgen::testing {

class RecordStageTest : public ::testing::Test {
 protected:
  RecordStageTest() {
    std::filesystem::create_directory(OutputDirectory());
    s.Start.ShareMode = 4;
    s.Display.Screen.Reset(25);
    s.Display.TextForeground = 15;
    s.Config.OutputFilePath = (OutputDirectory() / "TODAY.BIR").string();
  }
  ~RecordStageTest() override { StopFailingReads(); }

  std::filesystem::path OutputDirectory() const { return dir.path() / "today"; }
  std::filesystem::path OutputFile() const { return OutputDirectory() / "TODAY.BIR"; }

  // Writes the user file and runs the stage over it; returns the exit status.
  int Run(const fixtures::UserFile& file) {
    const std::filesystem::path path =
        dir.path() / (file.version >= 3 ? "ALLUSERS.DAT" : "USERFILE.DAT");
    fixtures::WriteUserFile(file, path.string());
    return RunOn(path.string(), file.version);
  }

  int RunOn(const std::string& user_file_path, int version) {
    s.Install.UserFilePath = user_file_path;
    s.Install.UserFileVersion = static_cast<std::int16_t>(version);
    try {
      try {
        RunRecordLoop(s);
      } catch (const dos::TextFileError& failure) {
        FileErrorTrap(s, failure);
      } catch (const std::exception& failure) {
        ErrorTrap(s, kStatusErrorTrap, failure.what());
      }
    } catch (const ProgramExit& exit) {
      return exit.status;
    }
    ADD_FAILURE() << "the record stage returned";
    return -1;
  }

  // The lines of TODAY.BIR, each of which must end in CR LF.
  std::vector<std::string> Lines() const {
    const std::string bytes = ReadFile(OutputFile());
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(bytes.substr(start, end - start));
    }
    EXPECT_EQ(start, bytes.size()) << "TODAY.BIR does not end in CR LF";
    return lines;
  }

  // The names in TODAY.BIR's directory, to see that nothing was left behind.
  std::vector<std::string> OutputDirectoryEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(OutputDirectory())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ScopedTempDir dir;
  ProgramState s;
};

// An active 3.x or 2.x user with a birthday of 4 July 1962.
inline fixtures::UserRecord User(const std::string& name, const std::string& town,
                                 int version = 3) {
  fixtures::UserRecord record;
  record.name = name;
  record.town = town;
  record.birthday = fixtures::StoredBirthday(version, 1962, 7, 4);
  return record;
}

inline fixtures::UserFile FileOf(int version, std::vector<fixtures::UserRecord> records) {
  fixtures::UserFile file;
  file.version = version;
  file.records = std::move(records);
  return file;
}

}  // namespace natalgen::testing
