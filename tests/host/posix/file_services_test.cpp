/*
 * Drives the open, read, rewind and close services on files in a temporary tree, through a fixture
 * that keeps the caller's words from one call to the next. Open and Read load those words, call
 * the service and return the error code or the buffer, and the tests then inspect the handle, the
 * count and the code. Handle 0 stands for nothing open. Where FileOpen, FileRead and FileRewind
 * report a DOS error, the expected code is 256 plus its number, so 2 becomes 258; a refused
 * operation word gives a small bare code.
 */
#include "dos/file_services.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/posix/temp_tree_test_base.h"
#include "support/scoped_drive_map.h"

namespace natalgen::dos {
namespace {

using namespace std::string_literals;

// The services' words as a caller holds them.
struct Words {
  std::int16_t operation = 0;
  std::int16_t access = 0x40;
  std::int16_t attribute = 0;
  std::uint16_t handle = 0;
  // Starts at -1 so that a service which never sets the code cannot pass for success, which is 0.
  std::int16_t ecode = -1;
};

class FileServicesTest : public testing::TempTreeTest {
 protected:
  // Closes only the handle still in words_. A test that opens a second file has to save and close
  // the other handle itself.
  void TearDown() override {
    if (words_.handle != 0) {
      std::int16_t rc = 0;
      FileClose(words_.handle, rc);
    }
  }

  // The appended NUL ends the name and also keeps it from being the empty string, which asks
  // FileOpen to close instead. A successful open overwrites words_.handle.
  std::int16_t Open(std::string name, std::int16_t operation = 0, std::int16_t access = 0x40) {
    name += '\0';
    words_.operation = operation;
    words_.access = access;
    FileOpen(words_.operation, name, words_.access, words_.attribute, words_.handle, words_.ecode);
    return words_.ecode;
  }

  // An empty name turns FileOpen into a close of the handle in words_.handle.
  std::int16_t CloseThroughOpen(std::int16_t operation = 0) {
    std::string empty;
    words_.operation = operation;
    FileOpen(words_.operation, empty, words_.access, words_.attribute, words_.handle, words_.ecode);
    return words_.ecode;
  }

  // Reads `count` bytes into a buffer of dots; returns what came back.
  std::string Read(std::int32_t count, std::int64_t position = 0, std::size_t buffer_size = 16) {
    // Bytes that the service does not store stay dots, so the returned string shows both what was
    // read and what was left alone.
    buffer_.assign(buffer_size, '.');
    position_ = position;
    // The count goes both ways: the bytes wanted go in, the bytes transferred come out.
    count_ = count;
    FileRead(words_.handle, read_operation_, position_, buffer_, count_, words_.ecode);
    return buffer_;
  }

  Words words_;
  std::int16_t read_operation_ = 0;
  std::int64_t position_ = 0;
  std::int32_t count_ = 0;
  std::string buffer_;
};

struct OpenFailureCase {
  std::string name;
  std::int16_t operation;
  std::int16_t access;
  std::int16_t ecode;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a failing case readably.
void PrintTo(const OpenFailureCase& c, std::ostream* out) {
  *out << c.name << " op " << c.operation << " mode " << c.access;
}

class FileOpenFailureTest : public FileServicesTest,
                            public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(FileOpenFailureTest, ReportsTheDosErrorAndOpensNothing) {
  Make("DATA/USERFILE.DAT", "x");
  // A directory with a file's name, for the case that expects 261.
  MakeDirectory("DATA/SUB.DAT");
  const OpenFailureCase& c = GetParam();
  words_.handle = 0;
  EXPECT_EQ(Open(c.name, c.operation, c.access), c.ecode) << c.name;
  EXPECT_EQ(words_.handle, 0);
}

// An absent last component gives 258 (256 + 2), while an absent directory, or a file used as one,
// gives 259 (256 + 3). Operations 5, 1 and -1 give the bare code 1, although the file exists.
INSTANTIATE_TEST_SUITE_P(Cases, FileOpenFailureTest,
                         ::testing::Values(OpenFailureCase{"DATA\\MISSING.DAT", 0, 0x40, 258},
                                           OpenFailureCase{"NODIR\\USERFILE.DAT", 2, 0x42, 259},
                                           OpenFailureCase{"DATA\\USERFILE.DAT\\X", 0, 0x40, 259},
                                           OpenFailureCase{"DATA\\SUB.DAT", 0, 0x00, 261},
                                           OpenFailureCase{"Q:\\USERFILE.DAT", 0, 0x40, 271},
                                           OpenFailureCase{"DATA\\USERFILE.DAT", 0, 0x43, 268},
                                           OpenFailureCase{"DATA\\USERFILE.DAT", 5, 0x40, 1},
                                           OpenFailureCase{"DATA\\USERFILE.DAT", 1, 0x40, 1},
                                           OpenFailureCase{"DATA\\USERFILE.DAT", -1, 0x40, 1}));

TEST_F(FileServicesTest, NameThatIsOnlyTheNulIsNotEmpty) {
  // The s suffix matters: it keeps the NUL as one character, where a plain literal would make an
  // empty string.
  std::string name("\0"s);
  FileOpen(words_.operation, name, words_.access, words_.attribute, words_.handle, words_.ecode);
  EXPECT_GE(words_.ecode, 256);
  EXPECT_EQ(words_.handle, 0);
}

TEST_F(FileServicesTest, ReadWriteOpenOfAReadOnlyFileIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  Make("USERFILE.DAT", "x");
  chmod(Under("USERFILE.DAT").c_str(), 0444);
  EXPECT_EQ(Open("USERFILE.DAT", 2, 0x42), 261);
  EXPECT_EQ(Open("USERFILE.DAT", 0, 0x40), 0);
}

TEST_F(FileServicesTest, TooManyOpenFiles) {
  Make("USERFILE.DAT", "x");
  // The name and words are built before the limit drops, and the NUL is written out because this
  // call bypasses Open.
  std::string name = "USERFILE.DAT\0"s;
  Words words;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  // dup returns the lowest free descriptor. With that number as the limit, the next open must
  // fail: if it is 5, only 0 to 4 are allowed.
  int next = dup(0);
  close(next);
  rlimit low = saved;
  low.rlim_cur = static_cast<rlim_t>(next);
  // Nothing but the open runs under the low limit (sanitizer checks need descriptors too).
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  FileOpen(words.operation, name, words.access, words.attribute, words.handle, words.ecode);
  // Restored before the checks, so that reporting a failure has descriptors again.
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(words.ecode, 260);
  EXPECT_EQ(words.handle, 0);
}

TEST_F(FileServicesTest, OpensWithoutRegardToCaseUnderANonZeroHandle) {
  Make("Data/UserFile.Dat", "ABCDEFGHIJ");
  ASSERT_EQ(Open("DATA\\USERFILE.DAT", 2, 0x42), 0);
  EXPECT_NE(words_.handle, 0);
  EXPECT_EQ(Read(4), "ABCD"s + std::string(12, '.'));
  EXPECT_EQ(words_.ecode, 0);
}

TEST_F(FileServicesTest, ClosingThroughOpenKeepsTheHandleWord) {
  Make("MAKEWILD.DAT", "x");
  ASSERT_EQ(Open("MAKEWILD.DAT"), 0);
  std::uint16_t handle = words_.handle;
  EXPECT_EQ(CloseThroughOpen(5), 0);  // the operation word is not looked at
  // The word still holds the old number after the close, so a caller cannot tell from it whether
  // the file is open.
  EXPECT_EQ(words_.handle, handle);
  EXPECT_EQ(CloseThroughOpen(), 262);  // no longer open
  EXPECT_EQ(Read(4), std::string(16, '.'));
  EXPECT_EQ(words_.ecode, 262);
  words_.handle = 0;
  EXPECT_EQ(CloseThroughOpen(), 262);
}

TEST_F(FileServicesTest, FileCloseGivesTheBareNumberAndKeepsTheHandle) {
  Make("ALLUSERS.DAT", "x");
  ASSERT_EQ(Open("ALLUSERS.DAT"), 0);
  std::uint16_t handle = words_.handle;
  std::int16_t rc = -1;
  FileClose(words_.handle, rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(words_.handle, handle);
  FileClose(words_.handle, rc);
  // The bare DOS number 6, where a close through FileOpen reports 262 (256 + 6).
  EXPECT_EQ(rc, 6);
  // Keeps TearDown from closing the handle again.
  words_.handle = 0;
}

TEST_F(FileServicesTest, HandlesAreReusedAfterAClose) {
  Make("A", "a");
  Make("B", "b");
  ASSERT_EQ(Open("A"), 0);
  std::uint16_t first = words_.handle;
  ASSERT_EQ(Open("B"), 0);
  std::uint16_t second = words_.handle;
  EXPECT_NE(first, second);
  std::int16_t rc = 0;
  FileClose(first, rc);
  ASSERT_EQ(Open("B"), 0);
  // The freed number now names the other file, so a stale copy of a handle would silently reach B.
  EXPECT_EQ(words_.handle, first);
  FileClose(second, rc);
}

TEST_F(FileServicesTest, ReadsAtAPositionAndAtTheCurrentPosition) {
  Make("USERFILE.DAT", "0123456789");
  ASSERT_EQ(Open("USERFILE.DAT"), 0);
  // The steps share one handle and depend on their order. A non-zero position is a byte offset
  // from the start, and 0 means the current position: after {1, 2} reads "12", {0, 2} goes on with
  // "34".
  struct {
    std::int64_t position;
    std::int32_t count;
    std::string bytes;
    std::int32_t transferred;
  } steps[] = {
      {0, 3, "012.", 3},   // right after the open: offset 0
      {0, 3, "345.", 3},   // just behind the bytes read
      {8, 4, "89..", 2},   // cut short by the end; the bytes behind keep their contents
      {0, 4, "....", 0},   // at the end
      {20, 4, "....", 0},  // past the end
      {1, 2, "12..", 2},  {0, 2, "34..", 2},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(Read(step.count, step.position, 4), step.bytes) << step.position;
    EXPECT_EQ(count_, step.transferred) << step.position;
    EXPECT_EQ(words_.ecode, 0);
  }
}

// Records of 1,000 bytes read one after the other, each at its position, as the record
// loop reads them: every byte arrives, across the blocks that the reads are served from.
TEST_F(FileServicesTest, SequentialReadsDeliverEveryRecordOfALargeFile) {
  constexpr int kRecords = 300;
  constexpr std::int32_t kLength = 1000;
  std::string file;
  for (int r = 0; r < kRecords; ++r) {
    // Each record starts 7 letters after the one before (A, H, O), so bytes served from a
    // neighbouring record do not match.
    for (int i = 0; i < kLength; ++i) file += static_cast<char>('A' + (r * 7 + i) % 26);
  }
  Make("ALLUSERS.DAT", file);
  ASSERT_EQ(Open("ALLUSERS.DAT"), 0);
  // Starts at record 1 because position 0 would mean the current position, not the first record.
  for (int r = 1; r < kRecords; ++r) {
    const std::string got = Read(kLength, std::int64_t{r} * kLength, kLength);
    ASSERT_EQ(count_, kLength) << "record " << r;
    ASSERT_EQ(got, file.substr(static_cast<std::size_t>(r) * kLength, kLength)) << "record " << r;
  }
  EXPECT_EQ(Read(kLength, std::int64_t{kRecords} * kLength, kLength), std::string(kLength, '.'));
  EXPECT_EQ(count_, 0);
}

// A read that runs past what was read ahead goes to the file again, so records that the
// board appends while the file is read are read as well.
TEST_F(FileServicesTest, BytesAppendedWhileReadInSequenceAreRead) {
  // 260 bytes: a block of h, a full record of a, and the first 60 bytes of a record of b.
  Make("ALLUSERS.DAT", std::string(100, 'h') + std::string(100, 'a') + std::string(60, 'b'));
  ASSERT_EQ(Open("ALLUSERS.DAT"), 0);
  EXPECT_EQ(Read(100, 100, 100), std::string(100, 'a'));
  EXPECT_EQ(Read(100, 200, 100), std::string(60, 'b') + std::string(40, '.'));
  EXPECT_EQ(count_, 60);
  {
    std::ofstream append(Under("ALLUSERS.DAT"), std::ios::binary | std::ios::app);
    // The first 40 bytes complete the record at 200. Leaving the block closes the stream, which
    // flushes the bytes before the next read.
    append << std::string(40, 'b') << std::string(100, 'c');
  }
  EXPECT_EQ(Read(100, 200, 100), std::string(100, 'b'));
  EXPECT_EQ(Read(100, 300, 100), std::string(100, 'c'));
  EXPECT_EQ(count_, 100);
}

// After a rewind the file is looked at afresh: a file cut short since is read as it is now.
TEST_F(FileServicesTest, AfterARewindReadsSeeTheFileAsItIsNow) {
  Make("ALLUSERS.DAT", std::string(300, 'x'));
  ASSERT_EQ(Open("ALLUSERS.DAT"), 0);
  // Two adjoining reads come first, so bytes beyond 150 may already be held when the file is cut
  // to 160.
  Read(50, 50, 50);
  Read(50, 100, 50);
  ASSERT_EQ(truncate(Under("ALLUSERS.DAT").c_str(), 160), 0);
  std::int64_t size = -1;
  FileRewind(words_.handle, size, words_.ecode);
  EXPECT_EQ(size, 160);
  // Of the 50 bytes wanted at 150, only 10 lie before the new end at 160.
  EXPECT_EQ(Read(50, 150, 50), std::string(10, 'x') + std::string(40, '.'));
  EXPECT_EQ(count_, 10);
}

TEST_F(FileServicesTest, ReadNeverWritesPastTheBuffer) {
  Make("USERFILE.DAT", "0123456789");
  ASSERT_EQ(Open("USERFILE.DAT"), 0);
  EXPECT_EQ(Read(10, 0, 4), "0123");
  EXPECT_EQ(count_, 4);
  // A negative count transfers nothing and is no error.
  EXPECT_EQ(Read(-5, 0, 4), "....");
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(words_.ecode, 0);
}

TEST_F(FileServicesTest, AReadBeforeTheStartIsRefusedAfterTheHandle) {
  Make("USERFILE.DAT", "0123456789");
  ASSERT_EQ(Open("USERFILE.DAT"), 0);
  EXPECT_EQ(Read(4, -1, 4), "....");
  EXPECT_EQ(words_.ecode, 287);
  // A refused read leaves the count as the caller set it, unlike a read at the end, which sets it
  // to 0.
  EXPECT_EQ(count_, 4);
  EXPECT_EQ(Read(4, 0, 4), "0123");  // nothing was consumed
  const std::uint16_t open = words_.handle;
  // Both the handle and the position are wrong now, and 262 shows that the handle is checked
  // first.
  words_.handle = 4000;
  EXPECT_EQ(Read(4, -1, 4), "....");
  EXPECT_EQ(words_.ecode, 262);
  // Put back so that TearDown closes the file that is really open.
  words_.handle = open;
}

TEST_F(FileServicesTest, OtherReadOperationsAreRefused) {
  Make("USERFILE.DAT", "0123456789");
  ASSERT_EQ(Open("USERFILE.DAT"), 0);
  read_operation_ = 2;
  EXPECT_EQ(Read(4, 0, 4), "....");
  EXPECT_EQ(words_.ecode, 3);
  EXPECT_EQ(count_, 4);
  read_operation_ = 0;
  EXPECT_EQ(Read(4, 0, 4), "0123");  // nothing was consumed
}

TEST_F(FileServicesTest, RewindReportsTheSizeAndGoesBackToTheStart) {
  Make("USERFILE.DAT", "0123456789");
  Make("EMPTY.DAT");
  ASSERT_EQ(Open("USERFILE.DAT"), 0);
  Read(6);
  std::int64_t size = -1;
  FileRewind(words_.handle, size, words_.ecode);
  EXPECT_EQ(words_.ecode, 0);
  EXPECT_EQ(size, 10);
  // Position 0 reads from the current position, so "012" shows that the rewind moved it back from
  // 6.
  EXPECT_EQ(Read(3, 0, 3), "012");

  std::uint16_t first = words_.handle;
  ASSERT_EQ(Open("EMPTY.DAT"), 0);
  FileRewind(words_.handle, size, words_.ecode);
  EXPECT_EQ(words_.ecode, 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(Read(4, 0, 4), "....");
  EXPECT_EQ(count_, 0);
  EXPECT_EQ(words_.ecode, 0);
  std::int16_t rc = 0;
  FileClose(first, rc);

  std::uint16_t closed = 4000;
  // A marker value: the failed rewind must leave the size word alone.
  size = 7;
  FileRewind(closed, size, words_.ecode);
  EXPECT_EQ(words_.ecode, 262);
  EXPECT_EQ(size, 7);
}

// A FIFO could hang the run, and a device such as /dev/zero would be read for ever: only a
// regular file is opened, at once and without reading.
TEST_F(FileServicesTest, OnlyARegularFileIsOpened) {
  ASSERT_EQ(mkfifo(Under("USERFILE.DAT").c_str(), 0600), 0);
  EXPECT_EQ(Open("USERFILE.DAT"), 261);
  std::filesystem::create_symlink("/dev/zero", Under("ALLUSERS.DAT"));
  EXPECT_EQ(Open("ALLUSERS.DAT"), 261);
  std::filesystem::create_symlink("/dev/null", Under("MAKEWILD.DAT"));
  EXPECT_EQ(Open("MAKEWILD.DAT"), 261);
  Make("REAL.DAT", "R");
  // A link is acceptable when it leads to a regular file; the links to devices above are refused
  // for their targets.
  std::filesystem::create_symlink(Under("REAL.DAT"), Under("LINKED.DAT"));
  EXPECT_EQ(Open("LINKED.DAT"), 0);
}

TEST_F(FileServicesTest, OpensOnAMappedDrive) {
  Make("c/WILDCAT/makewild.dat", "MW");
  // Maps drive C to the tree's lower-case directory for as long as this object lives, so it must
  // outlast the open.
  testing::ScopedDriveMap drives("C=" + Under("c"));
  ASSERT_EQ(Open("C:\\WILDCAT\\MAKEWILD.DAT"), 0);
  EXPECT_EQ(Read(2, 0, 2), "MW");
}

}  // namespace
}  // namespace natalgen::dos
