#include "run/configuration.h"

#include "dos/ascii_text.h"
#include "run/advice_screens.h"
#include "run/config_file.h"

namespace natalgen {

namespace {

// How to mend a command tail that names no directory. A drive without its ":\" is most
// often a directory typed without quotes to a shell that took its backslashes for escapes
// ("C:\WC30\" arrives as "C:WC30\"); anything else is most often a host directory
// given relative to the current one.
std::string NoDirectoryAdvice(const std::string& typed) {
  const bool drive = typed.size() >= 2 && typed[1] == ':' && dos::UpperAscii(typed[0]) >= 'A' &&
                     dos::UpperAscii(typed[0]) <= 'Z';
  std::string example = drive ? typed.substr(0, 2) + "\\" + typed.substr(2) : "/srv/bbs/" + typed;
  const char separator = drive ? '\\' : '/';
  if (example.back() != separator) example += separator;
  if (drive) {
    return "; a shell that takes \\ for an escape drops the backslashes of a directory typed "
           "without quotes: give it in quotes, as in '" +
           example + "'";
  }
  return "; a host directory is taken only from the root, as in " + example;
}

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
                                 "C:\\TODAY\\" +
                                 NoDirectoryAdvice(s.Config.CommandTailAsTyped);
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
  if (FindConfigFile(s)) {
    ReadConfigFile(s);
    s.Config.ConfigFileRead = true;
  }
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
