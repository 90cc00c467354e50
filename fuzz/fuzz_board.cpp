/*
 * Runs the program inside the fuzzing process on real files and judges it by comparing two
 * snapshots of the directory, one taken just before the run and one just after. RunBoard goes
 * through Board first, whose one-time setup gives the process a temporary working directory and
 * confines drives and search path to it; each input then empties and refills that directory.
 * Working directory, environment and drive map belong to the whole process, so two runs must not
 * overlap. A failed check ends in Fail, which aborts.
 */
#include "fuzz/fuzz_board.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <streambuf>

#include "dos/drive_map.h"
#include "dos/host_start.h"
#include "run/command_tail.h"
#include "run/run_flow.h"
#include "state/exit_status.h"
#include "state/program_state.h"

namespace natalgen::fuzzing {

namespace fs = std::filesystem;

namespace {

// Itself a line that CheckListLayout accepts. RunBoard tells a written list from an untouched one
// by its bytes alone, so this text must differ from what a successful run writes.
const std::string kEarlierList = "B01011970 Earlier List, from Before\r\n";

// Writes through C stdio because Board silences std::cerr; the flush comes first since abort does
// not promise to flush streams.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// A file that cannot be opened yields an empty string, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  // Names such as OUT/TODAY.BIR need their directory made first; one that exists already is fine.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + path.string());
}

// Looks at the last path component only and ignores case, so a list counts in whichever directory
// it turns up.
bool IsListName(const fs::path& path) {
  std::string name = path.filename().string();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name == "TODAY.BIR";
}

class NullBuffer final : public std::streambuf {
 protected:
  // Returning the character reports success; returning end-of-file would put the stream into a
  // failed state.
  int overflow(int c) override { return c; }
};

// The board directory, made once per process, with the program's world confined to it:
// the drives map into it and the search path is empty.
const fs::path& Board() {
  // The initialiser runs on the first call only; later inputs reuse the same directory and
  // settings.
  static const fs::path board = [] {
    const char* chosen = std::getenv("NATALGEN_FUZZ_DIR");
    // An explicit choice wins, then the memory-backed /dev/shm when writable, then the system's
    // temporary directory.
    fs::path base = chosen != nullptr               ? fs::path(chosen)
                    : access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                    : fs::temp_directory_path();
    std::string pattern = (base / "natalgen-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
    fs::path made = pattern;
    fs::current_path(made);
    // Kept outside any object with a destructor: it is used at the very end of the process.
    static char made_path[4096];
    std::snprintf(made_path, sizeof made_path, "%s", pattern.c_str());
    std::atexit([] {
      std::error_code ignored;
      // Steps out of the directory before deleting it. The error_code overloads keep a failed
      // cleanup from throwing during exit.
      fs::current_path("/", ignored);
      fs::remove_all(made_path, ignored);
    });
    setenv("PATH", "", 1);
    std::string map = "C=" + made.string() + ";Z=" + made.string();
    dos::DriveMap drives;
    std::string problem;
    if (!dos::ParseDriveMap(map.c_str(), dos::HostDriveDefaults(), drives, problem))
      Fail("drive map: " + problem);
    dos::UseDriveMap(drives);
    // The reason for a failed run goes to standard error; thousands of them are noise.
    static NullBuffer quiet;
    std::cerr.rdbuf(&quiet);
    return made;
  }();
  return board;
}

// Directories are entries too, so one that a run creates or removes shows up. Files other than
// lists are tracked by name alone.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;  // relative path -> list contents ("" for others)
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string relative = entry.path().lexically_relative(root).string();
    files[relative] =
        entry.is_regular_file() && IsListName(entry.path()) ? ReadFile(entry.path()) : "";
  }
  return files;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The cast keeps bytes from 0x80 up, negative where char is signed, from counting as control
// characters.
bool IsControlByte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// An empty list passes, as the loop never starts.
void CheckListLayout(const std::string& where, const std::string& list) {
  std::size_t start = 0;
  int number = 0;
  while (start < list.size()) {
    ++number;
    std::size_t end = list.find("\r\n", start);
    if (end == std::string::npos) Fail(where + ": the last line has no CR LF");
    std::string line = list.substr(start, end - start);
    std::string label = where + " line " + std::to_string(number) + " \"" + line + "\"";
    // 18 is the shortest line possible: ten bytes up to the blank, one of name and seven of ",
    // from "; the town may be empty. The size test must come first, as it guards the indexing
    // after it.
    if (line.size() < 18 || line[0] != 'B' ||
        !std::all_of(line.begin() + 1, line.begin() + 9, IsDigit) || line[9] != ' ')
      Fail(label + ": does not begin with B, eight digits and a blank");
    // The name starts at index 10, so searching from 11 demands at least one character of it. In
    // kEarlierList the match is at 22, after the twelve characters of "Earlier List".
    if (line.find(", from ", 11) == std::string::npos) Fail(label + ": no name before \", from \"");
    // Also catches a lone CR or LF, which the search for the pair steps over.
    if (std::any_of(line.begin(), line.end(), IsControlByte))
      Fail(label + ": a control character inside the line");
    start = end + 2;
  }
}

}  // namespace

std::string WithoutSlashes(std::string text) {
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

const std::string& SampleUserFile() {
  static const std::string bytes =
      ReadFile(fs::path(NATALGEN_SOURCE_DIR) / "fuzz/sample/ALLUSERS.DAT");
  return bytes;
}

void RunBoard(const BoardInput& input) {
  const fs::path& board = Board();
  // Removes the contents but keeps the directory itself, which is the process's working directory.
  for (const auto& entry : fs::directory_iterator(board)) fs::remove_all(entry.path());
  WriteFile(board / "OUT/TODAY.BIR", kEarlierList);
  for (const auto& [name, bytes] : input.files) WriteFile(board / name, bytes);
  // Must follow the last WriteFile, or the input's own files would look like something the run
  // left behind.
  const auto before = Snapshot(board);

  ProgramState s;
  s.Config.CommandTail = MakeCommandTail(input.arguments);
  s.Config.CommandTailAsTyped = TypedCommandTail(input.arguments);
  const int status = RunNatalgen(s);

  if (std::none_of(kExitStatuses.begin(), kExitStatuses.end(),
                   [&](const ExitStatusEntry& e) { return e.status == status; }))
    Fail("the run ended with status " + std::to_string(status));

  const auto after = Snapshot(board);
  for (const auto& [path, contents] : before)
    if (!after.count(path)) Fail("the run removed " + path);
  // Counts lists that are new or whose bytes changed.
  int lists_written = 0;
  for (const auto& [path, contents] : after) {
    auto earlier = before.find(path);
    bool is_list = IsListName(path);
    if (earlier == before.end()) {
      // The error file may appear whatever the status.
      if (path == "NATALGEN.ERR") continue;
      if (!is_list || status != kStatusListWritten)
        Fail("the run left " + path + " behind (status " + std::to_string(status) + ")");
    }
    if (!is_list) continue;
    if (earlier != before.end() && earlier->second == contents) continue;
    if (status != kStatusListWritten)
      Fail("a failed run (status " + std::to_string(status) + ") changed " + path);
    ++lists_written;
    CheckListLayout(path, contents);
  }
  // Success must show exactly one new or changed list; a run that claims success and leaves the
  // lists as they were fails here with a count of 0.
  if (status == kStatusListWritten && lists_written != 1)
    Fail("a successful run wrote " + std::to_string(lists_written) + " lists");
}

}  // namespace natalgen::fuzzing
