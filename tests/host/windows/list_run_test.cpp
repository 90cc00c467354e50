// Whole runs of natalgen.exe against a TODAY.BIR that another program holds open, and a
// run killed outright in the middle of its record loop.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "host/windows/wide_text.h"
#include "host/windows/windows_child.h"
#include "support/temp_dir.h"
#include "user_file_builder.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kRunLimitMilliseconds = 60'000;
const std::string kEarlierList = "B01011950 Earlier List, from Yesterday\r\n";

// A board with BBS\ALLUSERS.DAT of synthetic users and TODAY\ holding an earlier list that
// is longer than a new one.
class ListRunTest : public ::testing::Test {
 protected:
  void MakeBoard(long users) {
    fs::create_directories(root() / "BBS");
    fs::create_directories(today());
    fixtures::UserFile file;
    file.synthetic_records = users;
    fixtures::WriteUserFile(file, (root() / "BBS" / "ALLUSERS.DAT").string());
    WriteEarlierList();
  }

  void WriteEarlierList() {
    std::string earlier;
    for (int i = 0; i < 200; ++i) earlier += kEarlierList;
    WriteFile(list(), earlier);
  }

  const fs::path& root() const { return scratch_.path(); }
  fs::path today() const { return root() / "TODAY"; }
  fs::path list() const { return today() / "TODAY.BIR"; }

  // The run natalgen.exe C:\TODAY\ in BBS\ (with more words after it), with C: mapped to
  // the board.
  WindowsChild Run(const std::vector<std::wstring>& more = {}) const {
    WindowsChild child;
    child.words = {host::WideFromUtf8(NATALGEN_BINARY), L"C:\\TODAY\\"};
    child.words.insert(child.words.end(), more.begin(), more.end());
    child.environment = {L"NATALGEN_DRIVES=C=" + root().wstring()};
    child.directory = root() / "BBS";
    return child;
  }

  // Runs it to its end: the status, with standard error (standard output in
  // last_output_). Each run has files of its own: under load Wine may close an ended run's
  // handles on them only after its end has been seen.
  int RunToEnd(std::string& standard_error, const std::vector<std::wstring>& more = {}) {
    WindowsChild child = Run(more);
    const std::string run = std::to_string(++runs_);
    last_output_ = root() / ("stdout-" + run);
    const fs::path error = root() / ("stderr-" + run);
    child.input = NullInput();
    child.output = CreateOutput(last_output_);
    child.error = CreateOutput(error);
    PROCESS_INFORMATION process = StartChild(child);
    for (HANDLE handle : {child.input, child.output, child.error}) CloseHandle(handle);
    const int status = WaitForChild(process, kRunLimitMilliseconds);
    standard_error = ReadFile(error);
    return status;
  }

  fs::path last_output_;

  // The names in TODAY\.
  std::vector<std::string> TodayEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(today())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  ScopedTempDir scratch_;
  int runs_ = 0;
};

// Another program, list_holder.exe, that holds a file open with a sharing mode until it
// is let go.
class Holder {
 public:
  Holder(const fs::path& file, const std::wstring& sharing) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE child_input = INVALID_HANDLE_VALUE;
    HANDLE child_output = INVALID_HANDLE_VALUE;
    if (!CreatePipe(&child_input, &input_, &inherited, 0) ||
        !CreatePipe(&output_, &child_output, &inherited, 0)) {
      ADD_FAILURE() << "cannot make the holder's pipes";
      return;
    }
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    WindowsChild child;
    child.words = {host::WideFromUtf8(NATALGEN_LIST_HOLDER), file.wstring(), sharing};
    child.directory = file.parent_path();
    child.input = child_input;
    child.output = child_output;
    child.error = child_output;
    process_ = StartChild(child);
    CloseHandle(child_input);
    CloseHandle(child_output);
    char said[8] = {};
    DWORD got = 0;
    // "held" and its line end, once it has the file.
    held_ = ::ReadFile(output_, said, 4, &got, nullptr) && std::string(said, got) == "held";
  }
  ~Holder() { LetGo(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  bool Held() const { return held_; }

  void LetGo() {
    if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
    input_ = INVALID_HANDLE_VALUE;
    if (process_.hProcess != nullptr) {
      EXPECT_EQ(WaitForChild(process_, 10'000), 0);
    }
    if (output_ != INVALID_HANDLE_VALUE) CloseHandle(output_);
    output_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;
  PROCESS_INFORMATION process_{};
  bool held_ = false;
};

struct HeldCase {
  const wchar_t* sharing;
  int status;
  bool written;         // the new list is in place: replaced, or written over the old one
  bool waits;           // the run tries the swap until the lock limit first
  const char* dry_run;  // what the dry run says a real run would do
};

class HeldListTest : public ListRunTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldListTest, TheRunWaitsThenReplacesWritesInPlaceOrNamesTheSharingViolation) {
  const HeldCase& held = GetParam();
  MakeBoard(400);
  std::string standard_error;
  ASSERT_EQ(RunToEnd(standard_error), 0) << standard_error;
  const std::string new_list = ReadFile(list());
  WriteEarlierList();
  const std::string earlier = ReadFile(list());
  ASSERT_NE(new_list, earlier);

  Holder holder(list(), held.sharing);
  ASSERT_TRUE(holder.Held());
  const auto start = std::chrono::steady_clock::now();
  const int status = RunToEnd(standard_error);
  const auto took = std::chrono::steady_clock::now() - start;
  holder.LetGo();

  EXPECT_EQ(status, held.status) << standard_error;
  EXPECT_EQ(ReadFile(list()), held.written ? new_list : earlier);
  EXPECT_EQ(TodayEntries(), std::vector<std::string>{"TODAY.BIR"});
  if (held.waits) {
    EXPECT_GE(took, std::chrono::seconds(9));
  }
  if (held.status == 73) {
    EXPECT_NE(standard_error.find("cannot replace " + list().string() +
                                  ": TODAY.BIR is open in another program"),
              std::string::npos)
        << standard_error;
  }
}

// The dry run tells at once the status a run would end with, and why.
TEST_P(HeldListTest, TheDryRunTellsHowARunWouldEnd) {
  const HeldCase& held = GetParam();
  MakeBoard(400);
  const std::string earlier = ReadFile(list());
  Holder holder(list(), held.sharing);
  ASSERT_TRUE(holder.Held());
  const auto start = std::chrono::steady_clock::now();
  std::string standard_error;
  const int status = RunToEnd(standard_error, {L"--check"});
  const auto took = std::chrono::steady_clock::now() - start;
  holder.LetGo();

  EXPECT_EQ(status, held.status) << standard_error;
  EXPECT_LT(took, std::chrono::seconds(5));
  const std::string report = ReadFile(last_output_);
  if (held.status == 73) {
    EXPECT_NE(report.find("a real run could not write it now: cannot replace " + list().string() +
                          ": TODAY.BIR is open in another program"),
              std::string::npos)
        << report;
  } else {
    EXPECT_NE(report.find(held.dry_run), std::string::npos) << report;
  }
  EXPECT_EQ(ReadFile(list()), earlier);
  EXPECT_EQ(TodayEntries(), std::vector<std::string>{"TODAY.BIR"});
}

// Wine swaps a list held with delete sharing at once; Windows may write it in place.
INSTANTIATE_TEST_SUITE_P(Sharing, HeldListTest,
                         ::testing::Values(HeldCase{L"none", 73, false, true, ""},
                                           HeldCase{L"read", 73, false, true, ""},
                                           HeldCase{L"read-write", 0, true, true,
                                                    "a real run would write it over in place "
                                                    "(TODAY.BIR is open in another program, "
                                                    "which lets it be written but not replaced; "
                                                    "a real run would wait up to 10 s for it "
                                                    "first)"},
                                           HeldCase{L"read-write-delete", 0, true, false,
                                                    "a real run would replace it"}),
                         [](const ::testing::TestParamInfo<HeldCase>& held) {
                           std::string name = host::Utf8FromWide(held.param.sharing);
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

// A list with the read-only attribute ends the run with 73 before a record is read, saying
// so, and stays as it was (with its attributes).
TEST_F(ListRunTest, AReadOnlyListEndsTheRunSayingItIsReadOnly) {
  MakeBoard(3);
  const std::string earlier = ReadFile(list());
  constexpr DWORD kAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  ASSERT_TRUE(SetFileAttributesW(list().wstring().c_str(), kAttributes));
  std::string standard_error;
  const int status = RunToEnd(standard_error);
  const DWORD attributes = GetFileAttributesW(list().wstring().c_str());
  SetFileAttributesW(list().wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(status, 73) << standard_error;
  EXPECT_NE(standard_error.find("cannot create " + list().string() +
                                ": it is read-only (its read-only attribute is set)"),
            std::string::npos)
      << standard_error;
  EXPECT_EQ(attributes & kAttributes, kAttributes);
  EXPECT_EQ(ReadFile(list()), earlier);
  EXPECT_EQ(TodayEntries(), std::vector<std::string>{"TODAY.BIR"});
}

// A drive mapped to a folder deeper than the plain form of a path allows, given in the long
// form ("\\?\C:\...") or plainly: the list is written there either way, and the long form's
// root is no server called "?".
class DeepFolderTest : public ListRunTest, public ::testing::WithParamInterface<std::wstring> {};

TEST_P(DeepFolderTest, TakesTheListBeyond260Characters) {
  MakeBoard(3);
  std::wstring deep = L"\\\\?\\" + root().wstring();
  for (int level = 0; level < 5; ++level) {
    deep += L"\\" + std::wstring(60, static_cast<wchar_t>(L'A' + level));
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << GetLastError();
  }
  ASSERT_TRUE(CreateDirectoryW((deep + L"\\TODAY").c_str(), nullptr)) << GetLastError();
  ASSERT_GT(deep.size(), 300u);
  WindowsChild child = Run();
  child.words.back() = L"E:\\TODAY\\";
  child.environment.back() += L";E=" + GetParam() + deep.substr(4);
  child.input = NullInput();
  child.output = CreateOutput(root() / "stdout");
  child.error = CreateOutput(root() / "stderr");
  PROCESS_INFORMATION process = StartChild(child);
  for (HANDLE handle : {child.input, child.output, child.error}) CloseHandle(handle);
  EXPECT_EQ(WaitForChild(process, kRunLimitMilliseconds), 0) << ReadFile(root() / "stderr");
  const HANDLE list = CreateFileW((deep + L"\\TODAY\\TODAY.BIR").c_str(), GENERIC_READ,
                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(list, INVALID_HANDLE_VALUE) << "no list in the deep folder";
  if (list != INVALID_HANDLE_VALUE) CloseHandle(list);
}

INSTANTIATE_TEST_SUITE_P(LongOrPlainForm, DeepFolderTest,
                         ::testing::Values(std::wstring(L"\\\\?\\"), std::wstring()),
                         [](const ::testing::TestParamInfo<std::wstring>& form) {
                           return form.param.empty() ? "Plain" : "Long";
                         });

// TerminateProcess, as taskkill /F and the Task Scheduler's "stop the task" end a run:
// the old list stays and the temporary file goes with the process.
TEST_F(ListRunTest, ARunKilledOutrightLeavesTheOldListAndNoTemporaryFile) {
  MakeBoard(32'767);
  const std::string earlier = ReadFile(list());
  WindowsChild child = Run();
  child.input = NullInput();
  child.output = CreateOutput(root() / "stdout");
  child.error = CreateOutput(root() / "stderr");
  child.flags = CREATE_SUSPENDED;
  PROCESS_INFORMATION process = StartChild(child);
  for (HANDLE handle : {child.input, child.output, child.error}) CloseHandle(handle);
  ASSERT_NE(process.hProcess, nullptr);

  // The run goes on in short steps until its temporary file is there, and a little
  // further, past the mark that the file gets as it is made. The whole run takes a few
  // hundredths of a second, and Sleep(1) may sleep for more than one of them: each step is
  // timed by the counter instead.
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  const LONGLONG step_ticks = frequency.QuadPart / 20'000;  // 50 microseconds
  int steps_after = -1;
  for (int step = 0; step < 200'000 && steps_after < 3; ++step) {
    ResumeThread(process.hThread);
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    for (const LONGLONG end = now.QuadPart + step_ticks; now.QuadPart < end;) {
      QueryPerformanceCounter(&now);
    }
    SuspendThread(process.hThread);
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
    if (steps_after >= 0 || TodayEntries().size() > 1) ++steps_after;
  }
  const bool running = WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
  const std::vector<std::string> during = TodayEntries();
  TerminateProcess(process.hProcess, 1);
  WaitForChild(process, kRunLimitMilliseconds);
  ASSERT_TRUE(running) << "the run ended before it could be killed: a larger board is needed";
  ASSERT_EQ(during.size(), 2u) << "the run's temporary file was not seen";

  EXPECT_EQ(ReadFile(list()), earlier);
  EXPECT_EQ(TodayEntries(), std::vector<std::string>{"TODAY.BIR"});
}

// A user file that another program holds open without sharing it is waited for up to the
// limit, then the run ends as for a user file that cannot be opened, saying why.
TEST_F(ListRunTest, AUserFileHeldByAnotherProgramIsWaitedForThenNamed) {
  MakeBoard(20);
  const std::string earlier = ReadFile(list());
  Holder holder(root() / "BBS" / "ALLUSERS.DAT", L"none");
  ASSERT_TRUE(holder.Held());
  const auto start = std::chrono::steady_clock::now();
  std::string standard_error;
  const int status = RunToEnd(standard_error);
  const auto took = std::chrono::steady_clock::now() - start;
  holder.LetGo();

  EXPECT_EQ(status, 74) << standard_error;
  EXPECT_GE(took, std::chrono::seconds(9));
  EXPECT_NE(standard_error.find("ALLUSERS.DAT): another process holds it (10 s waited) (ECode "
                                "288)"),
            std::string::npos)
      << standard_error;
  EXPECT_EQ(ReadFile(list()), earlier);
}

}  // namespace
}  // namespace natalgen::testing
