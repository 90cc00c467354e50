// The record stage over user files of random bytes.

#include <algorithm>
#include <random>

#include "records/record_stage.h"
#include "state/exit_status.h"

namespace natalgen::testing {
namespace {

// Records of random bytes (active ones, so that every field is looked at) never stop the
// run, and every line they give keeps the layout of TODAY.BIR.
class DamagedRecordsTest : public RecordStageTest, public ::testing::WithParamInterface<int> {};

TEST_P(DamagedRecordsTest, GiveOnlyWellFormedLines) {
  std::mt19937 random(static_cast<unsigned>(GetParam()));
  const int version = GetParam() % 2 == 0 ? 3 : 2;
  const std::size_t record_length =
      version == 3 ? std::uniform_int_distribution<std::size_t>(813, 1500)(random) : 258;
  std::string bytes(record_length, '\0');
  bytes[12] = static_cast<char>(record_length & 0xFF);
  bytes[13] = static_cast<char>(record_length >> 8);
  for (int record = 0; record < 40; ++record) {
    std::string slot(record_length, '\0');
    for (std::size_t i = 4; i < record_length; ++i) slot[i] = static_cast<char>(random());
    // Short length bytes now and then, so that more records get through their tests.
    for (const std::size_t offset : {4u, 30u, 42u, 124u, 228u, 259u, 310u}) {
      if (offset < record_length && random() % 2 == 0)
        slot[offset] = static_cast<char>(random() % 12);
    }
    slot[version == 3 ? 812 : 256] = static_cast<char>(random() % 2 == 0 ? 0 : random());
    bytes += slot;
  }
  bytes += std::string(random() % record_length, 'x');
  const std::filesystem::path path = dir.path() / "USERS.DAT";
  WriteFile(path, bytes);
  s.Config.AliasMode = static_cast<AliasUse>(GetParam() % 3);
  ASSERT_EQ(RunOn(path.string(), version), kStatusListWritten) << s.End.ExitReason;
  for (const std::string& line : Lines()) {
    ASSERT_GE(line.size(), 17u) << line;
    EXPECT_EQ(line[0], 'B') << line;
    EXPECT_EQ(line.find_first_not_of("0123456789", 1), 9u) << line;
    EXPECT_EQ(line[9], ' ') << line;
    EXPECT_NE(line.find(", from ", 10), std::string::npos) << line;
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    })) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DamagedRecordsTest, ::testing::Range(1, 61));

}  // namespace
}  // namespace natalgen::testing
