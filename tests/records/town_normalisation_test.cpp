#include "records/town_normalisation.h"

#include "records/record_stage.h"
#include "state/exit_status.h"

namespace natalgen::testing {
namespace {

struct TownCase {
  int version;
  std::string town;
  // Two letters are shown in capitals after a comma; a lone letter, as in "N", is left out.
  std::string state;             // 3.x state field
  // Stands in when the town is empty or a single letter. Alternatives of 4 and 30 characters are
  // listed; those of 2 and 31 skip the user.
  std::string alternative_town;  // 3.x
  std::string shown;             // the town in TODAY.BIR; empty when the user is skipped
};
// The case by its version and town in test results, not as the bytes of the object.
void PrintTo(const TownCase& c, std::ostream* out) { *out << c.version << ".x " << c.town; }

// Each user is read from a file of its own, so no state is carried from one to the next.
const TownCase kTownCases[] = {
    {3, "ALBANY", "ny", "", "Albany, NY"},
    {3, "ALBANY", "NY", "", "Albany, NY"},
    {2, "SPRINGFIELD, IL.", "", "", "Springfield, IL"},
    {3, "SPRINGFIELD, IL.", "", "", "Springfield, IL"},
    {2, "TOWN ST", "", "", "Town, ST"},
    {2, "TOWN,ST", "", "", "Town, ST"},
    {2, "TOWN, ST.", "", "", "Town, ST"},
    {2, "LOS ANGELES,CA", "", "", "Los Angeles, CA"},
    {2, "HARBOR BBS", "", "", "Harbor BBS"},
    {2, "ANYTOWN USA", "", "", "Anytown USA"},
    {2, "ANYTOWN usa", "", "", "Anytownusa"},
    {2, "BIRMINGHAM", "", "", "Birmingham"},
    {2, "LAKE BAY", "", "", "Lakebay"},
    {2, "NYC", "", "", "Nyc"},
    {2, "HOUSTON TX", "", "", "Houston, TX"},
    {2, "EL PASO", "", "", "El Paso"},
    {2, "ST. LOUIS MO", "", "", "St. Louis, MO"},
    {2, "O'FALLON IL", "", "", "O'Fallon, IL"},
    {3, "DALLAS TX", "TX", "", "Dallas Tx"},
    {3, "DALLAS", "tx", "", "Dallas, TX"},
    {3, "X", "", "RENO", "Reno"},
    {3, "X", "NV", "RENO", "Reno, NV"},
    {3, "X", "", "RE", ""},
    {3, "", "", "", ""},
    {3, "", "", std::string(30, 'A'), "A" + std::string(26, 'a') + "aaa"},
    {3, "", "", std::string(31, 'A'), ""},
    {3, "NO", "", "", "No"},
    // A closing dot is gone before the last three letters are split off and joined again.
    {2, "PARIS.", "", "", "Paris"},
    {3, "PARIS.", "", "", "Paris"},
    {2, "ABC.", "", "", "Abc"},
    {2, "PAR.", "", "", "Par"},
    {2, "PARIS", "", "", "Paris"},
    {3, "ALBANY", "N", "", "Albany"},
    {2, "AB", "", "", ""},
    {2, std::string(37, 'B'), "", "", "B" + std::string(33, 'b') + "bbb"},
    {2, std::string(38, 'B'), "", "", ""},
    // Code page 437 letters of two forms are cased as A-Z are, the state's too: K\x99LN is
    // KÖLN, \x90 É, \x82 é.
    {2, "K\x99LN", "", "", "K\x94ln"},
    {2, "M\x9aNCHEN", "", "", "M\x81nchen"},
    {3, "SAINT-\x90TIENNE", "\x82z", "", "Saint-\x82tienne, \x90Z"},
};

class TownTest : public RecordStageTest, public ::testing::WithParamInterface<TownCase> {};

TEST_P(TownTest, IsNormalised) {
  const TownCase& c = GetParam();
  fixtures::UserRecord record = User("PAT", c.town, c.version);
  record.state = c.state;
  record.alternative_town = c.alternative_town;
  if (c.version == 2 && c.town.size() > 37) {
    record.town.resize(37);
    // A 2.x town field holds 37 bytes, so a longer town can only be claimed by its length byte at
    // offset 42. For 38 letters, 37 are stored and the byte says 38, which must skip the user.
    record.patches = {{42, std::string(1, static_cast<char>(c.town.size()))}};
  }
  ASSERT_EQ(Run(FileOf(c.version, {record})), kStatusListWritten) << s.End.ExitReason;
  EXPECT_EQ(ReadFile(OutputFile()),
            c.shown.empty() ? "" : "B07041962 Pat, from " + c.shown + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Towns, TownTest, ::testing::ValuesIn(kTownCases));

TEST_F(RecordStageTest, OneUsersStateIsNotCarriedToTheNext) {
  // If TX stayed in the record after the first user, the second would come out as "El Paso, TX".
  EXPECT_EQ(Run(FileOf(2, {User("ONE", "HOUSTON TX", 2), User("TWO", "EL PASO", 2)})),
            kStatusListWritten);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"B07041962 One, from Houston, TX",
                                               "B07041962 Two, from El Paso"}));
}

TEST(NormaliseTown, KeepsTheLengthByteAsRead) {
  ProgramState s;
  s.Record.UserTown = "TOWN, ST.";
  // "TOWN, ST." has nine characters and its result eight, so after the call TownLength no longer
  // gives the size of UserTown.
  s.Record.TownLength = 9;
  NormaliseTown(s.Record);
  EXPECT_EQ(s.Record.UserTown, "Town, ST");
  EXPECT_EQ(s.Record.TownLength, 9);
}

}  // namespace
}  // namespace natalgen::testing
