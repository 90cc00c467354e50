#include "dos/file_services.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/windows/board_test_base.h"

namespace natalgen::dos {
namespace {

class FileServicesTest : public testing::BoardTest {
 protected:
  void TearDown() override {
    if (handle_ != 0) {
      std::int16_t rc = 0;
      FileClose(handle_, rc);
    }
  }

  std::int16_t Open(std::string name, std::int16_t operation = 0, std::int16_t access = 0x40) {
    if (!name.empty()) name += '\0';  // an empty name asks for a close
    std::int16_t attribute = 0, ecode = -1;
    FileOpen(operation, name, access, attribute, handle_, ecode);
    return ecode;
  }

  // Reads count bytes into a buffer of dots; ecode and the count come back.
  std::string Read(std::int32_t& count, std::int16_t& ecode, std::int64_t position = 0) {
    std::string buffer(16, '.');
    std::int16_t operation = 0;
    FileRead(handle_, operation, position, buffer, count, ecode);
    return buffer;
  }

  std::uint16_t handle_ = 0;
};

TEST_F(FileServicesTest, FailedOpensGiveTheDosErrorNumbers) {
  MakeDirectory("BBS\\MAKEWILD.DAT");
  EXPECT_EQ(Open("C:\\BBS\\NOSUCH.DAT"), 258);
  EXPECT_EQ(Open("C:\\NOSUCH\\USERS.DAT"), 259);
  EXPECT_EQ(Open("C:\\BBS\\MAKEWILD.DAT"), 261);
  EXPECT_EQ(Open("C:\\BBS\\NUL"), 261);  // a device under a file's name is no user file
  EXPECT_EQ(Open("C:\\BBS\\X", 5), 1);
  EXPECT_EQ(handle_, 0);
}

TEST_F(FileServicesTest, ReadsAtAPositionOrGoOnFromTheLastRead) {
  Make("BBS\\USERS.DAT", "0123456789ABCDEF");
  ASSERT_EQ(Open("c:\\bbs\\users.dat", 2, 0x42), 0);
  EXPECT_GE(handle_, 5);
  std::int32_t count = 4;
  std::int16_t ecode = -1;
  EXPECT_EQ(Read(count, ecode).substr(0, 4), "0123");
  EXPECT_EQ(Read(count, ecode).substr(0, 4), "4567");
  EXPECT_EQ(Read(count, ecode, 12).substr(0, 4), "CDEF");
  count = 8;
  EXPECT_EQ(Read(count, ecode), "................");
  EXPECT_EQ(ecode, 0);
  EXPECT_EQ(count, 0);  // at the end of the file

  std::int64_t size = -1;
  FileRewind(handle_, size, ecode);
  EXPECT_EQ(ecode, 0);
  EXPECT_EQ(size, 16);
  count = 2;
  EXPECT_EQ(Read(count, ecode).substr(0, 2), "01");
}

// The first read ahead holds the whole file as it was; what another program appends
// meanwhile is read all the same, up to the file's new end.
TEST_F(FileServicesTest, AFileThatGrowsWhileItIsReadIsReadToItsEnd) {
  const std::filesystem::path path = Make("BBS\\USERS.DAT", "0123456789ABCDEF");
  ASSERT_EQ(Open("C:\\BBS\\USERS.DAT"), 0);
  std::int32_t count = 4;
  std::int16_t ecode = -1;
  EXPECT_EQ(Read(count, ecode).substr(0, 4), "0123");
  std::ofstream(path, std::ios::binary | std::ios::app) << "GHIJKL";
  std::string read;
  for (int i = 0; i < 8 && count > 0; ++i) {
    count = 4;
    read += Read(count, ecode).substr(0, static_cast<std::size_t>(count));
    EXPECT_EQ(ecode, 0);
  }
  EXPECT_EQ(read, "456789ABCDEFGHIJKL");
  EXPECT_EQ(count, 0);
}

TEST_F(FileServicesTest, ClosingThroughOpenKeepsTheHandleAndAClosedOneIsInvalid) {
  Make("MAKEWILD.DAT", "x");
  ASSERT_EQ(Open("C:\\MAKEWILD.DAT"), 0);
  const std::uint16_t handle = handle_;
  EXPECT_EQ(Open(""), 0);
  EXPECT_EQ(handle_, handle);
  EXPECT_EQ(Open(""), 262);
  std::int32_t count = 4;
  std::int16_t ecode = -1;
  EXPECT_EQ(Read(count, ecode), "................");
  EXPECT_EQ(ecode, 262);
  EXPECT_EQ(Read(count, ecode, -1), "................");
  EXPECT_EQ(ecode, 262);
  std::int64_t size = 7;
  FileRewind(handle_, size, ecode);
  EXPECT_EQ(ecode, 262);
  EXPECT_EQ(size, 7);
  std::int16_t rc = 0;
  FileClose(handle_, rc);
  EXPECT_EQ(rc, 6);
  handle_ = 0;
}

}  // namespace
}  // namespace natalgen::dos
