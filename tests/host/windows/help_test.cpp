// The Windows program's --help speaks of Windows: drives and backslashes, the console's
// endings, the zip's manual, and nothing that only a POSIX host has.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "run/usage.h"

namespace natalgen {
namespace {

std::string Help() {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(AnswerInformationRequest(InformationRequest::kHelp, out, err), 0);
  return out.str();
}

TEST(WindowsHelp, SpeaksOfWindows) {
  const std::string help = Help();
  for (const std::string wanted :
       {"Usage: natalgen [--check] [--] DRIVE:\\DIRECTORY\\\n", " | /? | ",
        "C=D:\\dosbox\\c;D=D:\\dosbox\\d", "@D:\\dosbox\\dosbox.conf", "\n  129 ", "\n  130 ",
        "Ctrl-C", "NATALGEN.DOC", "README.txt", "the read-only\n      attribute",
        "another program held"}) {
    EXPECT_NE(help.find(wanted), std::string::npos) << wanted;
  }
  for (const std::string posix :
       {"/HOST/", "/srv", "/mnt", "/usr", "share/doc", "TERM", "terminfo", "TMPDIR", "SIG", "128+N",
        "man natalgen", "append-only", "immutable", "locked"}) {
    EXPECT_EQ(help.find(posix), std::string::npos) << posix;
  }
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

}  // namespace
}  // namespace natalgen
