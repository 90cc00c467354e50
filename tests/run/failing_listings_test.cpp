// A directory that the run must list and cannot, for a reason other than its permissions
// (all the descriptors the process may hold are taken): the file looked for there may be
// there all the same, so the run ends with that reason and the status of that file, never
// as a file that is not there.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "dos/ascii_text.h"
#include "run/run_flow.h"
#include "state/exit_status.h"
#include "support/placement_calls.h"
#include "support/scoped_drive_map.h"
#include "support/scoped_environment.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"
#include "user_file_builder.h"

namespace natalgen {
namespace {

namespace fs = std::filesystem;

// A board of three users on drive C:, with no search path unless a test sets one, and a
// directory Fail that cannot be listed.
class FailingListing : public ::testing::Test {
 protected:
  FailingListing() {
    fixtures::UserFile users;
    users.synthetic_records = 3;
    testing::WriteFile("ALLUSERS.DAT", fixtures::UserFileBytes(users));
    fs::create_directories("Fail/out");
    testing::WriteFile("Fail/out/TODAY.BIR", "kept\r\n");
    testing::FailDirectoryListings(EMFILE, "Fail");
  }
  ~FailingListing() override { testing::FailDirectoryListings(0); }

  // A run with the directory on the command line, which comes in capitals.
  int Run(const std::string& directory) {
    s.Config.CommandTailAsTyped = directory;
    s.Config.CommandTail = directory;
    dos::ToUpperAscii(s.Config.CommandTail);
    return RunNatalgen(s);
  }
  void ExpectReason(const std::string& said) const {
    EXPECT_NE(s.End.ExitReason.find(said), std::string::npos) << s.End.ExitReason;
    EXPECT_NE(s.End.ExitReason.find(board_.path().string() +
                                    "/Fail could not be listed (Too many open files)"),
              std::string::npos)
        << s.End.ExitReason;
    EXPECT_EQ(testing::ReadFile("Fail/out/TODAY.BIR"), "kept\r\n");
  }

  testing::ScopedTempDir board_;
  testing::ScopedDriveMap drives_{"C=" + board_.path().string()};
  testing::ScopedEnvironment path_{"PATH", nullptr};
  testing::ScopedScriptedConsole console_;
  ProgramState s;
};

// MAKEWILD.DAT sends the run to a user-file directory that cannot be listed.
TEST_F(FailingListing, OfTheUserFilesDirectoryEndsAsTheUserFileUnusable) {
  std::string makewild(256, '\0');
  const std::string directory = "C:\\FAIL\\";
  makewild[163] = static_cast<char>(directory.size());
  makewild.replace(164, directory.size(), directory);
  testing::WriteFile("MAKEWILD.DAT", makewild);

  EXPECT_EQ(Run("C:\\Fail\\out\\"), kStatusInputOutput);
  ExpectReason("cannot look for C:\\FAIL\\ALLUSERS.DAT: ");
}

// NATALGEN.CFG lies along the search path, below a directory that cannot be listed, which
// the run must list to find it again under its name in capitals.
TEST_F(FailingListing, OnTheWayToTheConfigurationEndsAsTheConfigurationUnusable) {
  fs::create_directory("Fail/cfg");
  testing::WriteFile("Fail/cfg/NATALGEN.CFG", "PATH=C:\\Fail\\out\\\r\n");
  testing::ScopedEnvironment path{"PATH", (board_.path() / "Fail/cfg").c_str()};

  EXPECT_EQ(Run(""), kStatusConfiguration);
  ExpectReason("cannot look for NATALGEN.CFG: ");
}

// The directory of TODAY.BIR is in small letters on the host, so its parent must be listed
// to find it.
TEST_F(FailingListing, OnTheWayToTheListEndsAsTheListNotCreated) {
  EXPECT_EQ(Run("C:\\Fail\\out\\"), kStatusCannotCreateList);
  ExpectReason("cannot create C:\\Fail\\out\\TODAY.BIR: ");
}

// A directory of the search path that cannot be listed is passed over, as DOS passes over
// one it cannot read: the run goes on without what it might hold.
TEST_F(FailingListing, OfADirectoryOfTheSearchPathIsPassedOver) {
  fs::create_directory("OUT");
  testing::ScopedEnvironment path{"PATH", (board_.path() / "Fail").c_str()};

  EXPECT_EQ(Run("C:\\OUT\\"), kStatusListWritten) << s.End.ExitReason;
  EXPECT_EQ(testing::ReadFile("OUT/TODAY.BIR").rfind("B01081930 Synthetic User 1, from ", 0), 0u);
}

}  // namespace
}  // namespace natalgen
