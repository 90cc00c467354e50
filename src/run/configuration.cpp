#include "run/configuration.h"

#include "dos/ascii_text.h"
#include "run/advice_screens.h"
#include "run/config_file.h"

namespace natalgen {

namespace {

// The command tail names the output directory when it has a drive and ":\" in front
// ("C:\TODAY\"), or when it is an absolute host directory ("/SRV/BBS/TODAY/").
void TakeCommandLine(ProgramState& s) {
  const std::string& tail = s.Config.CommandTail;
  const bool host_directory = !tail.empty() && tail.front() == '/';
  if (!host_directory && tail.find(":\\") != 1) {
    s.End.ExitReason = tail.empty()
                           ? "no output directory: give one on the command line (for example "
                             "C:\\TODAY\\) or in NATALGEN.CFG"
                           : "no output directory: \"" + s.Config.CommandTailAsTyped +
                                 "\" on the command line is not a drive and directory such as "
                                 "C:\\TODAY\\";
    InstructionScreen(s);
  }
  s.Config.OutputDirectory = tail;
  s.Config.OutputDirectoryAsTyped = s.Config.CommandTailAsTyped;
}

bool EndsInSeparator(const std::string& directory, bool host_directory) {
  if (directory.empty()) return false;
  return directory.back() == '\\' || (host_directory && directory.back() == '/');
}

void CloseDirectory(std::string& directory, bool host_directory) {
  if (!EndsInSeparator(directory, host_directory)) {
    // Blanks go first, so that "C:\TODAY\ " is closed once, not twice.
    directory = dos::WithoutTrailingBlanks(dos::WithoutLeadingBlanks(directory));
    if (!EndsInSeparator(directory, host_directory)) directory += host_directory ? '/' : '\\';
  }
}

}  // namespace

void ReadConfiguration(ProgramState& s) {
  if (FindConfigFile(s)) ReadConfigFile(s);
  if (s.Config.OutputDirectory.empty()) TakeCommandLine(s);
  SetOutputName(s);
}

void SetOutputName(ProgramState& s) {
  const bool host_directory = s.Config.OutputDirectory.front() == '/';
  if (s.Config.OutputDirectoryAsTyped.empty())
    s.Config.OutputDirectoryAsTyped = s.Config.OutputDirectory;
  CloseDirectory(s.Config.OutputDirectory, host_directory);
  CloseDirectory(s.Config.OutputDirectoryAsTyped, host_directory);
  s.Config.OutputFilePath = s.Config.OutputDirectory + "TODAY.BIR";
  s.Config.OutputFilePathAsTyped = s.Config.OutputDirectoryAsTyped + "TODAY.BIR";
}

}  // namespace natalgen
