// A run whose TODAY.BIR another program holds, in a real terminal: while it waits for the
// list, the message line says so, and the line goes once the list is let go.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"
#include "terminal/pty_session.h"
#include "terminal/screen_checks.h"
#include "user_file_builder.h"

namespace natalgen::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kHeld[] = "TODAY.BIR is held by another program; waiting up to 10 seconds";

TEST(HeldListInTerminal, TheMessageLineSaysWhyTheRunWaits) {
  ScopedTempDir dir;
  fixtures::UserFile file;
  fixtures::UserRecord user;
  user.name = "PAT SAMPLE";
  user.town = "ANYTOWN";
  user.state = "NY";
  user.birthday = fixtures::StoredBirthday(3, 1962, 7, 4);
  file.records.push_back(user);
  fixtures::WriteUserFile(file, (dir.path() / "ALLUSERS.DAT").string());
  fs::create_directory(dir.path() / "OUT");
  const fs::path list = dir.path() / "OUT" / "TODAY.BIR";
  std::ofstream(list) << "B01011960 Yesterday List, from Anytown, NY\r\n";
  // A second name: the list is written over in place, under its lock.
  fs::create_hard_link(list, dir.path() / "ALSO.BIR");
  const int holder = open(list.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_SH), 0);

  PtyOptions options;
  options.directory = dir.path();
  options.arguments = {"C:\\OUT\\"};
  options.environment = {{"NATALGEN_DRIVES", "C=" + dir.path().string()}};
  PtySession session(NATALGEN_BINARY, options);
  const bool said = session.WaitForText(kHeld, milliseconds(8000));
  close(holder);
  ASSERT_TRUE(said) << session.Screen().ScreenText();
  EXPECT_TRUE(CentredOn(session.Screen(), 21, kHeld)) << session.Screen().ScreenText();
  const auto end = session.WaitForExit(milliseconds(20000));
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0) << *end;
  EXPECT_EQ(session.Screen().FindRow(kHeld), 0) << session.Screen().ScreenText();
  EXPECT_NE(session.Screen().FindRow("File output is complete."), 0)
      << session.Screen().ScreenText();
}

}  // namespace
}  // namespace natalgen::testing
