#include "dos/drive_map.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/host_start.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace natalgen::dos {
namespace {

std::optional<std::string> Drive(const DriveMap& map, char letter) {
  return map.directories[static_cast<std::size_t>(letter - 'A')];
}

TEST(ParseDriveMap, UnsetOrEmptyMapsCAndZToTheRoot) {
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    DriveMap map;
    std::string error;
    ASSERT_TRUE(ParseDriveMap(value, HostDriveDefaults(), map, error));
    EXPECT_EQ(Drive(map, 'C'), "/");
    EXPECT_EQ(Drive(map, 'Z'), "/");
    EXPECT_EQ(Drive(map, 'D'), std::nullopt);
  }
}

TEST(ParseDriveMap, ExplicitEntriesKeepZUnlessNamedAndDropTheDefaultC) {
  DriveMap map;
  std::string error;
  ASSERT_TRUE(ParseDriveMap("d=/mnt/bbs/;E=/srv//dosbox/./e/", HostDriveDefaults(), map, error))
      << error;
  EXPECT_EQ(Drive(map, 'C'), std::nullopt);
  EXPECT_EQ(Drive(map, 'D'), "/mnt/bbs");
  EXPECT_EQ(Drive(map, 'E'), "/srv/dosbox/e");
  EXPECT_EQ(Drive(map, 'Z'), "/");

  // An empty last entry, as "C=/x;" gives, is no entry.
  for (const char* value : {"C=/srv/c;Z=/srv/z", "C=/srv/c;Z=/srv/z;"}) {
    ASSERT_TRUE(ParseDriveMap(value, HostDriveDefaults(), map, error)) << error;
    EXPECT_EQ(Drive(map, 'C'), "/srv/c");
    EXPECT_EQ(Drive(map, 'Z'), "/srv/z");
  }
}

struct MalformedCase {
  const char* value;
  std::string error;
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.value; }

class MalformedDriveMapTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDriveMapTest, SaysWhatIsWrongWithWhichEntry) {
  DriveMap map;
  std::string error;
  EXPECT_FALSE(ParseDriveMap(GetParam().value, HostDriveDefaults(), map, error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDriveMapTest,
    ::testing::Values(
        MalformedCase{"C=/a;/srv", "entry 2 \"/srv\" has no \"=\""},
        MalformedCase{"=/srv", "entry 1 \"=/srv\" does not start with one drive letter"},
        MalformedCase{"CD=/srv", "entry 1 \"CD=/srv\" does not start with one drive letter"},
        MalformedCase{"1=/srv", "entry 1 \"1=/srv\" does not start with one drive letter"},
        MalformedCase{"D=mnt/bbs", "entry 1 \"D=mnt/bbs\" needs an absolute directory"},
        MalformedCase{"D=", "entry 1 \"D=\" needs an absolute directory"},
        MalformedCase{"D=/a;d=/b", "entry 2 \"d=/b\" names drive D: a second time"},
        MalformedCase{"D=/a;;", "entry 2 \"\" is empty"},
        MalformedCase{";", "entry 1 \"\" is empty"}));

TEST(DriveMapInTheProgram, MalformedMapEndsWithStatus78BeforeDrawing) {
  testing::ScopedTempDir dir;
  const testing::ProgramOutcome outcome =
      testing::RunProgram(NATALGEN_BINARY, {{"C:\\"}, {"PATH=", "NATALGEN_DRIVES=D=mnt"}});
  EXPECT_EQ(outcome.status, 78);
  EXPECT_EQ(outcome.err,
            "natalgen: NATALGEN_DRIVES: entry 1 \"D=mnt\" needs an absolute directory\n");
  EXPECT_EQ(outcome.out, "");
}

}  // namespace
}  // namespace natalgen::dos
