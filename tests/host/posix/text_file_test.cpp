/*
 * Checks how TextFile reads and appends text, using real files in a temporary tree and comparing
 * lines, raw bytes and exact error texts. Reading tests write bytes with Make and collect the
 * lines through ReadAll; writing tests append through TextFile and then look at what lies on the
 * disk. The umask, the file size limit and the signal handling belong to the whole process, so the
 * tests that change them put them back after the calls under test.
 */
#include "dos/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "host/posix/temp_tree_test_base.h"
#include "support/scoped_drive_map.h"

namespace natalgen::dos {
namespace {

using namespace std::string_literals;

using TextFileTest = testing::TempTreeTest;

std::vector<std::string> ReadAll(const std::string& dos_path) {
  TextFile file;
  file.OpenForReading(dos_path);
  std::vector<std::string> lines;
  // ReadLine returns false once the text is over, so a file without lines gives an empty vector,
  // while an empty line still adds an element.
  for (std::string line; file.ReadLine(line);) lines.push_back(line);
  file.Close();
  return lines;
}

// A line needs no ending of its own: the end of the file or Ctrl-Z closes it, so "A\x1A" gives one
// line. Ctrl-Z right after a line ending adds no empty line, and a lone CR at the end is dropped.
TEST_F(TextFileTest, ReadsLinesEndedByCrLfOrLfUpToCtrlZ) {
  struct {
    // The bytes after \x1A stand in a literal of their own, because a hex escape would take the B
    // that follows as another digit. The s suffix keeps a NUL that a plain literal would end at.
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"PATH=C:\\BBS\\\r\nALIAS=ONLY\nEXCLUDE=TWIT",
       {"PATH=C:\\BBS\\", "ALIAS=ONLY", "EXCLUDE=TWIT"}},
      {"A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"A\r\n\x1A"
       "B\r\n",
       {"A"}},
      {"A\x1A", {"A"}},
      {"\x1A", {}},
      {"A\0B\n"s, {"A\0B"s}},
      {"A\r", {"A"}},
  };
  for (const auto& c : cases) {
    Make(("NATALGEN.CFG"), c.bytes);
    // The closing NUL is not part of the name: the file made without it is found.
    EXPECT_EQ(ReadAll("NATALGEN.CFG\0"s), c.lines) << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(TextFileTest, LongLinesAndAnEndMarkFarIntoTheFile) {
  std::string long_line(10000, 'x');
  // The mark lies at offset 20002, after 10000 + 2 + 10000 bytes. It alone ends the second line,
  // and "tail" must not appear.
  Make(("NATALGEN.CFG"), long_line + "\r\n" + long_line + "\x1A" + "tail\r\n");
  EXPECT_EQ(ReadAll("NATALGEN.CFG"), (std::vector<std::string>{long_line, long_line}));
}

TEST_F(TextFileTest, FindsTheFileWithoutRegardToCase) {
  // Both the directory and the file differ in case from the name asked for, so each part of the
  // path has to be matched.
  Make("Bbs/natalgen.cfg", "EXCLUDE=TWIT\r\n");
  EXPECT_EQ(ReadAll("BBS\\NATALGEN.CFG"), std::vector<std::string>{"EXCLUDE=TWIT"});
}

TEST_F(TextFileTest, FailuresSayWhatAndWhere) {
  MakeDirectory("NATALGEN.CFG");
  // Appending creates a missing file but not a missing directory. Messages give the host path,
  // except for an invalid drive, where the DOS name is shown without its NUL.
  struct {
    std::string dos_path;
    bool append;
    std::string message;
  } cases[] = {
      {"NATALGEN.CFG", false, "cannot open " + Under("NATALGEN.CFG") + ": Is a directory"},
      {"NATALGEN.CFG", true, "cannot open " + Under("NATALGEN.CFG") + ": Is a directory"},
      {"MISSING.CFG", false, "cannot open " + Under("MISSING.CFG") + ": No such file or directory"},
      {"NODIR\\NATALGEN.ERR", true,
       "cannot open " + Under("NODIR/NATALGEN.ERR") + ": No such file or directory"},
      {"Q:\\NATALGEN.ERR\0"s, true, "cannot open Q:\\NATALGEN.ERR: invalid drive"},
  };
  for (const auto& c : cases) {
    TextFile file;
    try {
      c.append ? file.OpenForAppending(c.dos_path) : file.OpenForReading(c.dos_path);
      ADD_FAILURE() << c.dos_path << " opened";
    } catch (const TextFileError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_FALSE(file.IsOpen());
  }
}

TEST_F(TextFileTest, AppendingCreatesThenAddsCrLfLines) {
  // The first round creates the file and the second must add to it through a new TextFile.
  for (const char* line : {"first", "second"}) {
    TextFile log;
    log.OpenForAppending("NATALGEN.ERR");
    EXPECT_TRUE(log.IsOpen());
    log.WriteLines({line});
    log.Close();
    EXPECT_FALSE(log.IsOpen());
  }
  EXPECT_EQ(testing::ReadFile(Under("NATALGEN.ERR")), "first\r\nsecond\r\n");

  Make("old/natalgen.err", "kept\r\n");
  TextFile log;
  log.OpenForAppending("OLD\\NATALGEN.ERR");
  // An empty string is still a line, so just CR LF is added, and to the existing lower-case file.
  log.WriteLines({""});
  log.Close();
  EXPECT_EQ(testing::ReadFile(Under("old/natalgen.err")), "kept\r\n\r\n");
}

// A new log gets the mode of an ordinary new file, as TODAY.BIR does; an old one keeps its own.
TEST_F(TextFileTest, ACreatedLogGets0666LessTheUmask) {
  Make("KEPT.ERR");
  // 0604 is none of the modes in the table, so a log that was wrongly given a new mode would show.
  chmod(Under("KEPT.ERR").c_str(), 0604);
  struct {
    mode_t mask;
    mode_t created;
  } cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {0, 0666}};
  for (const auto& c : cases) {
    // The mode is set only at creation, so the log must be new in each round. With mask 027, 0666
    // becomes 0640.
    std::filesystem::remove(Under("NATALGEN.ERR"));
    const mode_t previous = umask(c.mask);
    for (const char* name : {"NATALGEN.ERR", "KEPT.ERR"}) {
      TextFile log;
      log.OpenForAppending(name);
      log.Close();
    }
    // Restored before the assertions, which may leave the test early.
    umask(previous);
    struct stat created {};
    struct stat kept {};
    ASSERT_EQ(stat(Under("NATALGEN.ERR").c_str(), &created), 0);
    ASSERT_EQ(stat(Under("KEPT.ERR").c_str(), &kept), 0);
    EXPECT_EQ(created.st_mode & 07777, c.created) << std::oct << c.mask;
    EXPECT_EQ(kept.st_mode & 07777, 0604u) << std::oct << c.mask;
  }
}

// A file size limit of no bytes makes the first write fail, as a full disk would.
TEST_F(TextFileTest, WriteFailureThrows) {
  const std::string path = Under("FULL.LOG");
  TextFile full;
  full.OpenForAppending(path);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Only the soft limit drops to 0; the hard limit stays, since an ordinary process could not
  // raise it again afterwards.
  const rlimit none{0, previous.rlim_max};
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
  // TextFile can report.
  void (*const was)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  try {
    full.WriteLines({"x"});
    ADD_FAILURE() << "written";
  } catch (const TextFileError& error) {
    EXPECT_EQ(error.what(), "cannot write " + path + ": File too large");
  }
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, was);
}

TEST_F(TextFileTest, ReadingAndWritingNeedAnOpenFile) {
  TextFile file;
  std::string line;
  EXPECT_THROW(file.ReadLine(line), TextFileError);
  EXPECT_THROW(file.WriteLines({"x"}), TextFileError);
  Make("NATALGEN.CFG", "A\n");
  // The same object opens normally after the refused calls.
  file.OpenForReading("NATALGEN.CFG");
  EXPECT_THROW(file.WriteLines({"x"}), TextFileError);  // opened for reading only
}

TEST_F(TextFileTest, OnAMappedDrive) {
  Make("c/BBS/NATALGEN.CFG", "PATH=C:\\BBS\\\r\n");
  // Drive C is the folder c of the tree for the rest of this test. The path in the file's text
  // comes back unchanged.
  testing::ScopedDriveMap drives("C=" + Under("c"));
  EXPECT_EQ(ReadAll("c:\\bbs\\natalgen.cfg"), std::vector<std::string>{"PATH=C:\\BBS\\"});
}

}  // namespace
}  // namespace natalgen::dos
