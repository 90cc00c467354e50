// An existing list comes back under the name it had: Windows answers to any case, and a
// board's other programs may have written today.bir.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/replacement_file.h"
#include "host/windows/board_test_base.h"
#include "host/windows/list_target.h"
#include "host/windows/wide_text.h"

namespace natalgen::dos {
namespace {

struct Place {
  bool mapped;  // on a drive NATALGEN_DRIVES maps, else on a Windows drive of its own letter
  std::string name;
};
// The case by its name in test results, not as the bytes of the object.
void PrintTo(const Place& c, std::ostream* out) {
  *out << (c.mapped ? "mapped " : "own drive ") << c.name;
}

class ListSpelling : public testing::BoardTest, public ::testing::WithParamInterface<Place> {
 protected:
  // The list's DOS name: on a drive of its own letter, through the volume's short names, as
  // a DOS program names the board's folder.
  std::string ListName() {
    if (GetParam().mapped) return "C:\\TODAY\\TODAY.BIR";
    UseDriveMap(HostDriveDefaults().unset);
    wchar_t short_root[MAX_PATH] = {};
    EXPECT_NE(GetShortPathNameW(root().wstring().c_str(), short_root, MAX_PATH), 0u);
    return host::Cp437FromWide(short_root) + "\\TODAY\\TODAY.BIR";
  }
};

TEST_P(ListSpelling, AnExistingListKeepsItsSpelling) {
  const std::string& name = GetParam().name;
  Make("TODAY\\" + name, "B01011950 Earlier List\r\n");
  const std::string list_name = ListName();
  // The name the replacing calls are handed, which Windows gives the list.
  EXPECT_EQ(host::FindListTarget(list_name, "").path.components.back(), host::WideFromUtf8(name));
  {
    ReplacementFile list;
    list.Begin(list_name);
    list.WriteLines("B07041962 Pat Sample, from Anytown, NY\r\n");
    list.Commit();
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root() / "TODAY")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{name});
  EXPECT_EQ(testing::ReadFile(root() / "TODAY" / name),
            "B07041962 Pat Sample, from Anytown, NY\r\n");
}

INSTANTIATE_TEST_SUITE_P(Names, ListSpelling,
                         ::testing::Values(Place{true, "today.bir"}, Place{true, "Today.Bir"},
                                           Place{false, "today.bir"}, Place{false, "Today.Bir"},
                                           Place{false, "TODAY.BIR"}));

}  // namespace
}  // namespace natalgen::dos
