// What the list may replace: a symbolic link only when it is the running user's own, only
// a regular file or no file, and a file whose identity a rename would lose is written over
// in place. The same rules answer the question asked before a run.

#include "host/posix/list_target.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "dos/list_destination.h"
#include "dos/replacement_file.h"
#include "dos/text_file.h"
#include "support/temp_dir.h"

namespace natalgen::host {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

uid_t Nobody() {
  const passwd* nobody = getpwnam("nobody");
  return nobody != nullptr ? nobody->pw_uid : 65534;
}

struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

// Writes two lines through a replacement of path and commits them.
void WriteList(const fs::path& path) {
  dos::ReplacementFile file;
  file.Begin(path.string());
  file.WriteLines("new 1\r\n");
  file.WriteLines("new 2\r\n");
  file.Commit();
}

// The refusal Begin throws for path; fails the test when there is none.
std::string Refusal(const fs::path& path) {
  dos::ReplacementFile file;
  try {
    file.Begin(path.string());
  } catch (const dos::TextFileError& error) {
    EXPECT_EQ(error.kind(), dos::FileFailure::kCannotCreate) << error.what();
    EXPECT_FALSE(file.IsOpen());
    return error.what();
  }
  ADD_FAILURE() << "Begin accepted " << path;
  return "";
}

class ListTargetTest : public ::testing::Test {
 protected:
  fs::path Target() const { return dir_.path() / "TODAY.BIR"; }
  fs::path Elsewhere() const { return dir_.path() / "elsewhere"; }

  ScopedTempDir dir_;
};

struct NotARegularFile {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* kind;
  bool needs_root;
};
// The case by its name in test results, not as the bytes of the object.
void PrintTo(const NotARegularFile& c, std::ostream* out) { *out << c.name; }

class NotARegularFileTest : public ListTargetTest,
                            public ::testing::WithParamInterface<NotARegularFile> {};

// Nothing but a regular file is replaced, whatever leads to it: the thing at the name stays
// what it was and nothing is left beside it.
TEST_P(NotARegularFileTest, IsRefusedAndLeftAsItWas) {
  if (GetParam().needs_root && geteuid() != 0) GTEST_SKIP() << "making a device needs root";
  for (const bool through_link : {false, true}) {
    SCOPED_TRACE(through_link ? "through a link" : "at the name");
    fs::remove_all(Target());
    fs::remove_all(Elsewhere());
    const fs::path thing = through_link ? Elsewhere() : Target();
    GetParam().make(thing);
    if (through_link) fs::create_symlink(Elsewhere(), Target());
    const struct stat before = StatusOf(thing);

    EXPECT_EQ(Refusal(Target()),
              "cannot replace " + thing.string() + ": " + GetParam().kind + ", not a regular file");
    const dos::ListDestination asked = dos::ExamineListDestination(Target().string());
    EXPECT_EQ(asked.way, dos::ListWay::kRefused);
    EXPECT_EQ(asked.reason, Refusal(Target()));

    const struct stat after = StatusOf(thing);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()),
              through_link ? 2 : 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFileTest,
    ::testing::Values(
        NotARegularFile{"Directory", [](const fs::path& p) { fs::create_directory(p); },
                        "a directory", false},
        NotARegularFile{"Fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); },
                        "a FIFO", false},
        NotARegularFile{"Socket",
                        [](const fs::path& p) {
                          const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                          sockaddr_un address{};
                          address.sun_family = AF_UNIX;
                          ASSERT_LT(p.string().size(), sizeof address.sun_path);
                          p.string().copy(address.sun_path, sizeof address.sun_path - 1);
                          ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address),
                                    0);
                          close(fd);
                        },
                        "a socket", false},
        NotARegularFile{"CharacterDevice",
                        [](const fs::path& p) {
                          ASSERT_EQ(mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                        },
                        "a character device", true}),
    [](const ::testing::TestParamInfo<NotARegularFile>& kind) { return kind.param.name; });

// A link that someone else planted at the name is not followed, even to a file that could
// be written, and even when it leads nowhere yet.
TEST_F(ListTargetTest, AnotherUsersLinkIsRefusedAndNothingIsWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling" : "to a file");
    fs::remove_all(Elsewhere());
    fs::remove_all(Target());
    if (!dangling) WriteFile(Elsewhere(), "precious\n");
    fs::create_symlink(Elsewhere(), Target());
    ASSERT_EQ(lchown(Target().c_str(), Nobody(), Nobody()), 0);

    const std::string refusal = Refusal(Target());
    EXPECT_EQ(refusal.rfind("cannot replace " + Target().string() +
                                ": a symbolic link owned by nobody (uid " +
                                std::to_string(Nobody()) + "); a run as root (uid 0) follows",
                            0),
              0u)
        << refusal;
    EXPECT_EQ(dos::ExamineListDestination(Target().string()).way, dos::ListWay::kRefused);
    EXPECT_TRUE(fs::is_symlink(Target()));
    EXPECT_EQ(fs::exists(Elsewhere()), !dangling);
    if (!dangling) {
      EXPECT_EQ(ReadFile(Elsewhere()), "precious\n");
    }
  }
}

// The user's own link says where the list belongs: the file there is written over in place
// (it stays the file it was), and one that is not there yet is created.
TEST_F(ListTargetTest, TheUsersOwnLinkIsFollowed) {
  fs::create_directory(dir_.path() / "lists");
  const fs::path real = dir_.path() / "lists" / "real.bir";
  fs::create_symlink("lists/real.bir", Target());

  const dos::ListDestination to_create = dos::ExamineListDestination(Target().string());
  EXPECT_EQ(to_create.way, dos::ListWay::kCreate);
  EXPECT_EQ(to_create.host_path, (dir_.path() / "lists/real.bir").string());
  WriteList(Target());
  EXPECT_EQ(ReadFile(real), "new 1\r\nnew 2\r\n");

  WriteFile(real, "a longer old list than the new one\r\n");
  const ino_t inode = StatusOf(real).st_ino;
  const dos::ListDestination to_write = dos::ExamineListDestination(Target().string());
  EXPECT_EQ(to_write.way, dos::ListWay::kWriteInPlace);
  EXPECT_EQ(to_write.reason, "a symbolic link leads to it");
  WriteList(Target());
  EXPECT_EQ(ReadFile(real), "new 1\r\nnew 2\r\n");
  EXPECT_EQ(StatusOf(real).st_ino, inode);
  EXPECT_TRUE(fs::is_symlink(Target()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "lists"), fs::directory_iterator()),
            1);
}

// A list the board also keeps under another name is written over, so both names show it.
TEST_F(ListTargetTest, AHardLinkedListIsWrittenInPlace) {
  WriteFile(Target(), "old\r\n");
  fs::create_hard_link(Target(), Elsewhere());
  const dos::ListDestination asked = dos::ExamineListDestination(Target().string());
  EXPECT_EQ(asked.way, dos::ListWay::kWriteInPlace);
  EXPECT_EQ(asked.reason, "it has 2 links");
  WriteList(Target());
  EXPECT_EQ(ReadFile(Elsewhere()), "new 1\r\nnew 2\r\n");
  EXPECT_EQ(StatusOf(Target()).st_ino, StatusOf(Elsewhere()).st_ino);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
}

// Abandoned, an in-place list has not touched the file.
TEST_F(ListTargetTest, AnAbandonedInPlaceListLeavesTheFileAsItWas) {
  WriteFile(Target(), "old\r\n");
  fs::create_hard_link(Target(), Elsewhere());
  {
    dos::ReplacementFile file;
    file.Begin(Target().string());
    for (int i = 0; i < 5000; ++i) file.WriteLines("new line " + std::to_string(i) + "\r\n");
  }
  EXPECT_EQ(ReadFile(Target()), "old\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
}

// A directory this user may not write takes no new list, but an existing list that the
// user may write is written over in place, built elsewhere.
TEST_F(ListTargetTest, ADirectoryThatMayNotBeWritten) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const fs::path locked = dir_.path() / "locked";
  fs::create_directory(locked);
  WriteFile(locked / "today.bir", "old\r\n");
  chmod((locked / "today.bir").c_str(), 0666);
  chmod(locked.c_str(), 0555);
  struct Unlock {
    fs::path at;
    ~Unlock() { chmod(at.c_str(), 0755); }
  } unlock{locked};

  const dos::ListDestination to_create = dos::ExamineListDestination((locked / "NEW.BIR").string());
  EXPECT_EQ(to_create.way, dos::ListWay::kRefused);
  EXPECT_EQ(to_create.reason,
            "cannot create " + (locked / "NEW.BIR").string() + ": Permission denied");
  EXPECT_EQ(Refusal(locked / "NEW.BIR"), to_create.reason);

  const dos::ListDestination to_write =
      dos::ExamineListDestination((locked / "TODAY.BIR").string());
  EXPECT_EQ(to_write.way, dos::ListWay::kWriteInPlace);
  EXPECT_EQ(to_write.reason, "its directory is not writable");
  WriteList(locked / "TODAY.BIR");
  EXPECT_EQ(ReadFile(locked / "today.bir"), "new 1\r\nnew 2\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

TEST_F(ListTargetTest, TheQuestionBeforeARunChangesNothing) {
  EXPECT_EQ(dos::ExamineListDestination(Target().string()).way, dos::ListWay::kCreate);
  EXPECT_FALSE(fs::exists(Target()));
  WriteFile(Target(), "old\r\n");
  const dos::ListDestination asked = dos::ExamineListDestination(Target().string());
  EXPECT_EQ(asked.way, dos::ListWay::kReplace);
  EXPECT_EQ(asked.host_path, Target().string());
  EXPECT_EQ(asked.reason, "");
  const dos::ListDestination missing =
      dos::ExamineListDestination((dir_.path() / "no/TODAY.BIR").string());
  EXPECT_EQ(missing.way, dos::ListWay::kRefused);
  EXPECT_EQ(missing.reason, "cannot create " + (dir_.path() / "no/TODAY.BIR").string() +
                                ": No such file or directory");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace natalgen::host

namespace natalgen::host {
namespace {

// A list that another run replaces between the look and the open is looked at again; only
// one that keeps changing is refused, as a list that cannot be replaced.
TEST(TargetChanges, AreLookedAtAgainAndOnlyEndlessOnesAreRefused) {
  int looks = 0;
  WhileTargetChanges([&] {
    if (++looks < 3) throw ListTargetChanged{"/srv/bbs/TODAY.BIR"};
  });
  EXPECT_EQ(looks, 3);

  looks = 0;
  try {
    WhileTargetChanges([&] {
      ++looks;
      throw ListTargetChanged{"/srv/bbs/TODAY.BIR"};
    });
    ADD_FAILURE() << "a list that keeps changing was taken";
  } catch (const dos::TextFileError& refusal) {
    EXPECT_EQ(refusal.kind(), dos::FileFailure::kCannotCreate);
    EXPECT_EQ(std::string(refusal.what()),
              "cannot replace /srv/bbs/TODAY.BIR: another process replaced it each of the 8 "
              "times it was looked at");
  }
  EXPECT_EQ(looks, 8);
}

}  // namespace
}  // namespace natalgen::host
