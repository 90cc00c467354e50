/*
 * Runs a case folder against the program and compares what it leaves behind with what the folder
 * expects. RunCase has PrepareBoard build a scratch root, reads the settings, and records the
 * files under the root before the run. That record, changed by the case's expected files, is what
 * the root must hold afterwards. The program itself is started by the caller's ProgramRunner, and
 * the caller's HostForm says how paths and line ends are translated.
 */
#include "e2e/e2e_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "support/temp_dir.h"
#include "user_list.h"

namespace natalgen::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kCasesDirectory = fs::path(NATALGEN_SOURCE_DIR) / "tests/e2e/cases";

// What can follow {root} in the same host path of a message or a setting.
bool IsPathCharacter(char c) {
  return c != ' ' && c != '\n' && c != '\t' && c != '(' && c != ')' && c != '"';
}

// "{root}" as the host spells the board's root, and the rest of each host path behind it
// with the host's separators.
std::string Substituted(std::string text, const std::string& root, char separator) {
  const std::string placeholder = "{root}";
  // The search goes on behind the inserted root, so a root that itself contains the placeholder is
  // not replaced again. With root C:\T and separator \, "{root}/bbs/x (a/b)" becomes "C:\T\bbs\x
  // (a/b)": slashes past the end of the path stay.
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + root.size())) {
    text.replace(at, placeholder.size(), root);
    for (std::size_t i = at + root.size(); i < text.size() && IsPathCharacter(text[i]); ++i) {
      if (text[i] == '/') text[i] = separator;
    }
  }
  return text;
}

std::string WithLfLineEnds(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR right before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc", so a stray CR still
    // shows as a difference.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// The moment and the time in the line a finished list gets ("natalgen: 2027-01-03 04:15:09
// +0000 listed 3 of 5 slots in 0.01 s: ...") differ from run to run: they, and nothing else,
// are written "{time}" and "{seconds}".
std::string WithListingTimeMasked(const std::string& text) {
  static const std::regex kListingTime(
      "(natalgen: )[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4}"
      "( listed [0-9]+ of [0-9]+ slots in )[0-9]+\\.[0-9][0-9]( s: )");
  // Only the first such line is masked; a second one keeps its real time. Text without a match
  // comes back unchanged.
  return std::regex_replace(text, kListingTime, "$1{time}$2{seconds}$3",
                            std::regex_constants::format_first_only);
}

CaseSettings ReadCaseSettings(const fs::path& file, const std::string& root, const HostForm& form) {
  CaseSettings settings;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    // The first blank ends the key and the rest is the value, blanks included: "arg A B" is the
    // single argument "A B", and "arg" alone is an empty one.
    const std::size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    std::string raw = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    if (key == "env" && raw.starts_with("PATH=")) {
      // Must come before the root is put in, or the colon of a drive letter would be changed too:
      // "PATH={root}/a:{root}/b" becomes "PATH=C:\T\a;C:\T\b" for root C:\T.
      std::replace(raw.begin(), raw.end(), ':', form.search_path_separator);
    }
    const std::string value = Substituted(raw, root, form.separator);
    if (key == "arg") {
      settings.arguments.push_back(value);
    } else if (key == "env") {
      settings.environment.push_back(value);
    } else if (key == "cwd") {
      settings.working_directory = value;
    } else if (key == "status") {
      settings.status = std::stoi(value);
    } else if (key == "host" && value == "posix") {
      settings.posix_only = true;
    } else if (key == "host" && value == "windows") {
      settings.windows_only = true;
    } else {
      ADD_FAILURE() << file << ": unknown line: " << line;
    }
  }
  return settings;
}

// Writes the file that a ".bytes" description stands for.
void MakeBytesFile(const fs::path& description, const fs::path& target) {
  // Lines apply in order, later ones over earlier ones. "size 4", "byte 1 65" and "text 3 HI" give
  // five bytes: NUL, A, NUL, H, I.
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
      // Also shortens, so a size line after others can cut off what they wrote.
      bytes.resize(size, '\0');
      continue;
    }
    words >> offset;
    std::string value;
    if (key == "byte") {
      int number = 0;
      // Read as a number; extracting into a char would take just the first digit.
      words >> number;
      value = std::string(1, static_cast<char>(number));
    } else if (key == "text") {
      // Drops the one blank behind the offset; further blanks belong to the text, which runs to
      // the end of the line.
      words.get();
      std::getline(words, value);
    } else {
      ADD_FAILURE() << description << ": unknown line: " << line;
    }
    // Grown first, because replace throws for an offset beyond the end. It then overwrites as many
    // bytes as it writes, so nothing behind them moves.
    if (bytes.size() < offset + value.size()) bytes.resize(offset + value.size(), '\0');
    bytes.replace(offset, value.size(), value);
  }
  testing::WriteFile(target, bytes);
}

// Every regular file under root, by its path relative to root.
std::map<std::string, std::string> FilesUnder(const fs::path& root) {
  std::map<std::string, std::string> files;
  // A case may have no expected/files; iterating over a missing directory would throw.
  if (!fs::exists(root)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), root).string()] = testing::ReadFile(entry.path());
    }
  }
  return files;
}

// Shows a file's content in a failure message when it is short text.
std::string Shown(const std::string& content) {
  if (content.size() > 4000) return "(" + std::to_string(content.size()) + " bytes)";
  return "\n" + content;
}

// Two passes, the first for missing or different files, the second for extra ones. The failures
// are not fatal, so one run reports all the differences.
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

}  // namespace

// Copies the board and makes the files its descriptions stand for.
void PrepareBoard(const fs::path& board, const fs::path& root) {
  // Copied to a new directory: not every library copies into one that exists.
  if (fs::exists(board)) {
    fs::copy(board, root, fs::copy_options::recursive);
  } else {
    fs::create_directories(root);
  }
  // Collected first, since making and removing files during the iteration leaves it open whether
  // the iterator meets them.
  std::vector<fs::path> descriptions;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& path = entry.path();
    if (path.extension() == ".users" || path.extension() == ".bytes") descriptions.push_back(path);
  }
  for (const fs::path& description : descriptions) {
    fs::path target = description;
    // Drops only the last extension: ALLUSERS.DAT.users makes ALLUSERS.DAT.
    target.replace_extension();
    if (description.extension() == ".users") {
      std::ifstream list(description);
      ASSERT_NO_THROW(fixtures::WriteUserFile(fixtures::ReadUserList(list), target.string()))
          << "cannot make " << target << " from " << description;
    } else {
      MakeBytesFile(description, target);
    }
    // Otherwise the description would be among the files the program finds and the comparison
    // expects.
    fs::remove(description);
  }
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kCasesDirectory)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting gives the cases the same order from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

void RunCase(const std::string& name, const HostForm& form, const ProgramRunner& run) {
  const fs::path case_directory = kCasesDirectory / name;
  const fs::path expected = case_directory / "expected";
  testing::ScopedTempDir scratch;
  const fs::path root = scratch.path() / "root";
  // Beside the root, not in it, so the captured output is not taken for a file the program left
  // there.
  const fs::path outputs = scratch.path() / "outputs";
  fs::create_directories(outputs);
  // A failed assertion in PrepareBoard returns only from that function; this ends the case as
  // well.
  ASSERT_NO_FATAL_FAILURE(PrepareBoard(case_directory / "board", root));
  // root_text may be empty, and calling an empty std::function throws.
  const std::string root_text = form.root_text ? form.root_text(root) : root.string();
  const CaseSettings settings = ReadCaseSettings(case_directory / "case.txt", root_text, form);
  if (settings.posix_only && !form.posix) GTEST_SKIP() << "a case that only a POSIX host can have";
  if (settings.windows_only && form.posix) GTEST_SKIP() << "a case that only Windows can have";
  auto substituted = [&](const std::string& text) {
    return Substituted(text, root_text, form.separator);
  };

  // Taken after the board is made and before the run: a board file that expected/files does not
  // name must come out byte for byte as it went in.
  std::map<std::string, std::string> expected_files = FilesUnder(root);
  std::map<std::string, std::string> patterns;
  for (auto& [file, content] : FilesUnder(expected / "files")) {
    if (fs::path(file).extension() == ".regex") {
      patterns[fs::path(file).replace_extension().string()] = substituted(content);
      // A file matched by pattern must leave the exact comparison, or the board's earlier content
      // would be demanded of it.
      expected_files.erase(fs::path(file).replace_extension().string());
    } else {
      expected_files[file] = substituted(content);
    }
  }

  RunResult result = run(settings, root, outputs);
  // Only the two streams are converted; files are compared with the line ends they have.
  if (form.line_ends_crlf) {
    result.standard_output = WithLfLineEnds(result.standard_output);
    result.standard_error = WithLfLineEnds(result.standard_error);
  }

  EXPECT_EQ(result.status, settings.status);
  EXPECT_EQ(result.standard_output, substituted(testing::ReadFile(expected / "stdout")));
  // Only the program's text is masked, as the expected file already holds "{time}" and "{seconds}"
  // literally.
  EXPECT_EQ(WithListingTimeMasked(result.standard_error),
            substituted(testing::ReadFile(expected / "stderr")));
  std::map<std::string, std::string> files = FilesUnder(root);
  for (const auto& [file, pattern] : patterns) {
    const auto found = files.find(file);
    if (found == files.end()) {
      ADD_FAILURE() << file << " was not written";
      continue;
    }
    EXPECT_TRUE(std::regex_match(found->second, std::regex(pattern))) << file << " holds:\n"
                                                                      << found->second;
    // Already judged by its pattern; left in, it would be reported below as a file that should not
    // be there.
    files.erase(found);
  }
  ExpectSameFiles(files, expected_files);
}

}  // namespace natalgen::e2e
