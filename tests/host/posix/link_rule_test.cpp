// The one rule for links and kinds of file, on real trees: which links are followed, each
// judged on its own along a chain, and what is refused before it is opened.

#include "host/posix/link_rule.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "host/posix/temp_tree_test_base.h"

namespace natalgen::host {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

class LinkRuleTest : public testing::TempTreeTest {
 protected:
  void Link(const std::string& to, const std::string& at, uid_t owner) const {
    fs::create_symlink(to, root_ / at);
    ASSERT_EQ(lchown((root_ / at).c_str(), owner, owner), 0);
  }
  void Own(const std::string& relative, uid_t owner) const {
    ASSERT_EQ(chown((root_ / relative).c_str(), owner, owner), 0);
  }
  // "" when the file opens, else the reason it does not.
  std::string Opening(const std::string& relative, EntryKind kind = EntryKind::kRegularFile,
                      int flags = O_RDONLY) const {
    struct stat status {};
    WalkFailure failure;
    const std::string path = Under(relative);
    Descriptor opened(OpenUnderLinkRule(path, flags, kind, status, failure));
    return opened.get() >= 0 ? "" : failure.Reason(path);
  }
};

struct LinkCase {
  const char* name;
  std::function<void()> plant;
  const char* path;
  const char* reason;  // "" when it opens; else the start of the reason
};

TEST_F(LinkRuleTest, FollowsOnlyTheLinksTheRuleAllows) {
  if (geteuid() != 0) GTEST_SKIP() << "giving links to other users needs root";
  const LinkCase cases[] = {
      {"root's link to root's file", [this] { Link("FILE", "L", 0); }, "L", ""},
      {"nobody's link to root's file", [this] { Link("FILE", "L", kNobody); }, "L",
       "a symbolic link owned by nobody (uid 65534); a run as root (uid 0) follows only"},
      {"nobody's link to nobody's file",
       [this] {
         Own("FILE", kNobody);
         Link("FILE", "L", kNobody);
       },
       "L", ""},
      {"nobody's link to nothing", [this] { Link("NONE", "L", kNobody); }, "L",
       "a symbolic link owned by nobody"},
      // Each link of a chain is judged on its own: root's link does not vouch for the next.
      {"root's link to nobody's link to root's file",
       [this] {
         Link("FILE", "M", kNobody);
         Link("M", "L", 0);
       },
       "L", "/M: a symbolic link owned by nobody"},
      {"a directory link of nobody's on the way", [this] { Link("DIR", "D", kNobody); }, "D/INNER",
       "/D: a symbolic link owned by nobody"},
      {"a FIFO", [this] { ASSERT_EQ(mkfifo(Under("P").c_str(), 0666), 0); }, "P",
       "a FIFO, not a regular file"},
      {"a link of root's to a device", [this] { Link("/dev/null", "L", 0); }, "L",
       "/dev/null: a character device, not a regular file"},
      {"a loop of links",
       [this] {
         Link("B", "A", 0);
         Link("A", "B", 0);
       },
       "A", "Too many levels of symbolic links"},
      {"a relative link that climbs", [this] { Link("../DIR/INNER", "DIR/UP", 0); }, "DIR/UP", ""},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_);
    fs::create_directories(root_ / "DIR");
    Make("FILE", "x");
    Make("DIR/INNER", "y");
    c.plant();
    const std::string reason = Opening(c.path);
    if (std::string(c.reason).empty()) {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
  }
}

// Nothing is created through a link that is refused, and a created file gets 0666 less the
// umask.
TEST_F(LinkRuleTest, CreatesOnlyWhereTheRuleAllows) {
  if (geteuid() == 0) {
    Link("MADE", "L", kNobody);
    EXPECT_NE(Opening("L", EntryKind::kRegularFile, O_WRONLY | O_CREAT).find("owned by nobody"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(root_ / "MADE"));
  }
  const mode_t mask = umask(027);
  EXPECT_EQ(Opening("NEW", EntryKind::kRegularFile, O_WRONLY | O_CREAT), "");
  umask(mask);
  struct stat status {};
  ASSERT_EQ(stat(Under("NEW").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(LinkRuleTest, OpensDirectoriesAsDirectoriesOnly) {
  MakeDirectory("DIR");
  Make("FILE");
  EXPECT_EQ(Opening("DIR", EntryKind::kDirectory), "");
  EXPECT_EQ(Opening("DIR/..", EntryKind::kDirectory), "");
  EXPECT_EQ(Opening("FILE", EntryKind::kDirectory), "a regular file, not a directory");
  EXPECT_EQ(Opening("DIR"), "Is a directory");
  EXPECT_EQ(Opening("NONE/FILE"), "No such file or directory");
  EXPECT_EQ(Opening("FILE/X"), "Not a directory");
}

// Walks keep the directories they entered open for the process: a later walk must still
// find what is there now, never the directory once there.
TEST_F(LinkRuleTest, AKeptDirectoryNeverStandsInForWhatIsThereNow) {
  Make("BOARD/FILE", "old");
  ASSERT_EQ(Opening("BOARD/FILE"), "");
  fs::rename(root_ / "BOARD", root_ / "MOVED");
  EXPECT_EQ(Opening("BOARD/FILE"), "No such file or directory");
  Make("BOARD/FILE", "new");
  struct stat status {};
  WalkFailure failure;
  Descriptor opened(
      OpenUnderLinkRule(Under("BOARD/FILE"), O_RDONLY, EntryKind::kRegularFile, status, failure));
  ASSERT_GE(opened.get(), 0) << failure.Reason(Under("BOARD/FILE"));
  char bytes[4] = {};
  EXPECT_EQ(read(opened.get(), bytes, 3), 3);
  EXPECT_STREQ(bytes, "new");
  fs::remove_all(root_ / "BOARD");
  fs::create_directory_symlink("MOVED", root_ / "BOARD");
  if (geteuid() == 0) {
    ASSERT_EQ(lchown((root_ / "BOARD").c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(Opening("BOARD/FILE"),
              Under("BOARD") +
                  ": a symbolic link owned by nobody (uid 65534); a run as root "
                  "(uid 0) follows only its own links, root's, and those whose "
                  "owner owns what they lead to (it leads to what root (uid 0) "
                  "owns)");
  }
  fs::remove(root_ / "BOARD");
  Make("BOARD", "a file now");
  EXPECT_EQ(Opening("BOARD/FILE"), "Not a directory");
}

}  // namespace
}  // namespace natalgen::host
