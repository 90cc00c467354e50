// Every folder under tests/e2e/cases/ is one whole run of the built program, given as data:
//
//   case.txt        lines "arg WORD", "env NAME=VALUE", "cwd DIR", "status N" ("#" remarks)
//   board/          the files the run starts with; "{root}" below stands for their copy
//     X.users       a list for mkuserfile, which makes the user file X from it
//     X.bytes       lines "size N", "byte OFFSET VALUE", "text OFFSET TEXT": the file X,
//                   N zero bytes with those bytes and texts written over them
//   expected/stdout, expected/stderr   exactly what the run writes there
//   expected/files/ every file the run must leave different from how it started; X.regex
//                   stands for a file X whose whole content matches that pattern
//
// The run gets only the environment that case.txt names, standard input from /dev/null
// and standard output into a file, so it never waits. Afterwards every file under {root}
// is as board/ gave it, except those under expected/files/, and no other file is there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace natalgen {
namespace {

namespace fs = std::filesystem;

const fs::path kCasesDirectory = fs::path(NATALGEN_SOURCE_DIR) / "tests/e2e/cases";
const fs::path kUserFileMaker = MKUSERFILE_BINARY;
constexpr auto kRunTimeLimit = std::chrono::seconds(30);

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kCasesDirectory)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Substituted(std::string text, const std::string& root) {
  const std::string placeholder = "{root}";
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + root.size())) {
    text.replace(at, placeholder.size(), root);
  }
  return text;
}

struct CaseSettings {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::string working_directory = ".";
  int status = 0;
};

CaseSettings ReadCaseSettings(const fs::path& file, const std::string& root) {
  CaseSettings settings;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    const std::size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    const std::string value =
        blank == std::string::npos ? std::string() : Substituted(line.substr(blank + 1), root);
    if (key == "arg") {
      settings.arguments.push_back(value);
    } else if (key == "env") {
      settings.environment.push_back(value);
    } else if (key == "cwd") {
      settings.working_directory = value;
    } else if (key == "status") {
      settings.status = std::stoi(value);
    } else {
      ADD_FAILURE() << file << ": unknown line: " << line;
    }
  }
  return settings;
}

// Writes the file that a ".bytes" description stands for.
void MakeBytesFile(const fs::path& description, const fs::path& target) {
  std::string bytes;
  std::ifstream in(description);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream words(line);
    std::string key;
    std::size_t offset = 0;
    words >> key;
    if (key == "size") {
      std::size_t size = 0;
      words >> size;
      bytes.resize(size, '\0');
      continue;
    }
    words >> offset;
    std::string value;
    if (key == "byte") {
      int number = 0;
      words >> number;
      value = std::string(1, static_cast<char>(number));
    } else if (key == "text") {
      words.get();
      std::getline(words, value);
    } else {
      ADD_FAILURE() << description << ": unknown line: " << line;
    }
    if (bytes.size() < offset + value.size()) bytes.resize(offset + value.size(), '\0');
    bytes.replace(offset, value.size(), value);
  }
  testing::WriteFile(target, bytes);
}

int RunTool(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& word : command) line += "'" + word + "' ";
  return std::system(line.c_str());
}

// Copies the board and makes the files its descriptions stand for.
void PrepareBoard(const fs::path& board, const fs::path& root) {
  fs::create_directories(root);
  if (fs::exists(board)) fs::copy(board, root, fs::copy_options::recursive);
  std::vector<fs::path> descriptions;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& path = entry.path();
    if (path.extension() == ".users" || path.extension() == ".bytes") descriptions.push_back(path);
  }
  for (const fs::path& description : descriptions) {
    fs::path target = description;
    target.replace_extension();
    if (description.extension() == ".users") {
      ASSERT_EQ(RunTool({kUserFileMaker.string(), description.string(), target.string()}), 0)
          << "mkuserfile failed on " << description;
    } else {
      MakeBytesFile(description, target);
    }
    fs::remove(description);
  }
}

// Every regular file under root, by its path relative to root.
std::map<std::string, std::string> FilesUnder(const fs::path& root) {
  std::map<std::string, std::string> files;
  if (!fs::exists(root)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), root).string()] = testing::ReadFile(entry.path());
    }
  }
  return files;
}

struct RunResult {
  int status = -1;
  std::string standard_output;
  std::string standard_error;
};

RunResult RunProgram(const CaseSettings& settings, const fs::path& root, const fs::path& outputs) {
  std::vector<std::string> words{NATALGEN_BINARY};
  words.insert(words.end(), settings.arguments.begin(), settings.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = settings.environment;
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string directory = (root / settings.working_directory).string();
  const std::string stdout_path = (outputs / "stdout").string();
  const std::string stderr_path = (outputs / "stderr").string();

  const pid_t child = fork();
  if (child < 0) {
    // Never on to the kill below: a kill of -1 would reach every process there is.
    ADD_FAILURE() << "fork failed";
    return RunResult{};
  }
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(directory.c_str()) != 0) {
      _exit(127);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  RunResult result;
  int wait_status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeLimit;
  while (waitpid(child, &wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &wait_status, 0);
      ADD_FAILURE() << "the run did not end within the time limit";
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  result.standard_output = testing::ReadFile(stdout_path);
  result.standard_error = testing::ReadFile(stderr_path);
  return result;
}

// Shows a file's content in a failure message when it is short text.
std::string Shown(const std::string& content) {
  if (content.size() > 4000) return "(" + std::to_string(content.size()) + " bytes)";
  return "\n" + content;
}

void ExpectSameFiles(const std::map<std::string, std::string>& files,
                     const std::map<std::string, std::string>& expected) {
  for (const auto& [name, content] : expected) {
    const auto found = files.find(name);
    if (found == files.end()) {
      ADD_FAILURE() << name << " is missing; expected:" << Shown(content);
    } else if (found->second != content) {
      ADD_FAILURE() << name << " holds:" << Shown(found->second) << "\nexpected:" << Shown(content);
    }
  }
  for (const auto& [name, content] : files) {
    if (!expected.contains(name))
      ADD_FAILURE() << name << " should not be there:" << Shown(content);
  }
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, RunEndsAsExpected) {
  const fs::path case_directory = kCasesDirectory / GetParam();
  const fs::path expected = case_directory / "expected";
  testing::ScopedTempDir scratch;
  const fs::path root = scratch.path() / "root";
  const fs::path outputs = scratch.path() / "outputs";
  fs::create_directories(outputs);
  ASSERT_NO_FATAL_FAILURE(PrepareBoard(case_directory / "board", root));
  const CaseSettings settings = ReadCaseSettings(case_directory / "case.txt", root.string());

  std::map<std::string, std::string> expected_files = FilesUnder(root);
  std::map<std::string, std::string> patterns;
  for (auto& [name, content] : FilesUnder(expected / "files")) {
    if (fs::path(name).extension() == ".regex") {
      patterns[fs::path(name).replace_extension().string()] = Substituted(content, root.string());
      expected_files.erase(fs::path(name).replace_extension().string());
    } else {
      expected_files[name] = Substituted(content, root.string());
    }
  }

  const RunResult result = RunProgram(settings, root, outputs);

  EXPECT_EQ(result.status, settings.status);
  EXPECT_EQ(result.standard_output,
            Substituted(testing::ReadFile(expected / "stdout"), root.string()));
  EXPECT_EQ(result.standard_error,
            Substituted(testing::ReadFile(expected / "stderr"), root.string()));
  std::map<std::string, std::string> files = FilesUnder(root);
  for (const auto& [name, pattern] : patterns) {
    const auto found = files.find(name);
    if (found == files.end()) {
      ADD_FAILURE() << name << " was not written";
      continue;
    }
    EXPECT_TRUE(std::regex_match(found->second, std::regex(pattern))) << name << " holds:\n"
                                                                      << found->second;
    files.erase(found);
  }
  ExpectSameFiles(files, expected_files);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& case_info) {
                           return case_info.param;
                         });

}  // namespace
}  // namespace natalgen
