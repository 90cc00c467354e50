#include "run/configuration.h"

#include "run/advice_screens.h"
#include "run/config_file.h"
#include "run/plain_text.h"

namespace natalgen {

namespace {

// The command tail names the output directory when it has a drive and ":\" in front
// ("C:\TODAY\"), or when it is an absolute host directory ("/SRV/BBS/TODAY/").
void TakeCommandLine(ProgramState& s) {
  const std::string& tail = s.CommandTail;
  const bool host_directory = !tail.empty() && tail.front() == '/';
  if (!host_directory && tail.find(":\\") != 1) {
    s.ExitReason = tail.empty() ? "no output directory: give one on the command line (for example "
                                  "C:\\TODAY\\) or in NATALGEN.CFG"
                                : "no output directory: \"" + tail +
                                      "\" on the command line is not a drive and directory such as "
                                      "C:\\TODAY\\";
    InstructionScreen(s);
  }
  s.OutputDirectory = tail;
}

bool EndsInSeparator(const std::string& directory, bool host_directory) {
  if (directory.empty()) return false;
  return directory.back() == '\\' || (host_directory && directory.back() == '/');
}

}  // namespace

void ReadConfiguration(ProgramState& s) {
  if (FindConfigFile(s)) ReadConfigFile(s);
  if (s.OutputDirectory.empty()) TakeCommandLine(s);
  SetOutputName(s);
}

void SetOutputName(ProgramState& s) {
  std::string& directory = s.OutputDirectory;
  const bool host_directory = directory.front() == '/';
  if (!EndsInSeparator(directory, host_directory)) {
    // Blanks go first, so that "C:\TODAY\ " is closed once, not twice.
    directory = WithoutTrailingBlanks(WithoutLeadingBlanks(directory));
    if (!EndsInSeparator(directory, host_directory)) directory += host_directory ? '/' : '\\';
  }
  s.OutputFilePath = directory + "TODAY.BIR";
}

}  // namespace natalgen
