#include "run/configuration.h"

#include <algorithm>

#include "dos/ascii_text.h"
#include "dos/dos_names.h"
#include "dos/dos_path.h"
#include "dos/slash_argument.h"
#include "run/advice_screens.h"
#include "run/config_file.h"
#include "screen/error_screens.h"
#include "state/exit_status.h"

namespace natalgen {

namespace {

bool NamesADrive(const std::string& typed) { return dos::StartsWithDrive(std::string_view(typed)); }

// A drive without its ":\" is most often a directory typed without quotes to a shell that
// took its backslashes for escapes: "C:\WC30\" arrives as "C:WC30", and "C:\WC30\ " as
// "C:WC30 " (the escaped blank stays). How to type it, or "" where that cannot be it.
std::string ShellTookBackslashesAdvice(const std::string& typed) {
  // A host that takes no host directory (Windows) has no shell that eats backslashes.
  if (!NamesADrive(typed) || !dos::SlashDirectoryRefusal().empty()) return {};
  std::string example(dos::WithoutTrailingBlanks(typed));
  example = example.substr(0, 2) + "\\" + example.substr(2);
  if (example.back() != '\\') example += '\\';
  return "typed without quotes, its backslashes were taken by the shell: give it in single "
         "quotes, as in '" +
         example + "'";
}

// How to mend a command tail that names no directory: for a drive, see above; anything else
// is most often a host directory given relative to the current one.
std::string NoDirectoryAdvice(const std::string& typed) {
  const bool drive = NamesADrive(typed);
  const bool host_directories = dos::SlashDirectoryRefusal().empty();
  if (!drive && !host_directories) return "; a directory is taken only whole, from its drive";
  if (drive && typed.find('/') != std::string::npos) {
    // "C:/TODAY/" is no DOS directory: the example turns its slashes round.
    std::string rest = typed.substr(2);
    std::replace(rest.begin(), rest.end(), '/', '\\');
    std::string turned = typed.substr(0, 2) + (rest.starts_with('\\') ? "" : "\\") + rest;
    if (turned.back() != '\\') turned += '\\';
    return host_directories
               ? "; a DOS directory is written with backslashes, in single quotes for the shell, "
                 "as in '" +
                     turned + "'"
               : "; a DOS directory is written with backslashes, as in " + turned;
  }
  std::string example = drive ? typed.substr(0, 2) + "\\" + typed.substr(2) : "/srv/bbs/" + typed;
  const char separator = drive ? '\\' : '/';
  if (example.back() != separator) example += separator;
  if (!host_directories) return "; a drive's colon is followed by a backslash, as in " + example;
  if (drive) return "; " + ShellTookBackslashesAdvice(typed);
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
                             "C:\\TODAY\\) or in NATALGEN.CFG" +
                                 ConfigFileUnlistedNote(s)
                           : "no output directory: \"" + s.Config.CommandTailAsTyped +
                                 "\" on the command line is not a drive and directory such as "
                                 "C:\\TODAY\\" +
                                 NoDirectoryAdvice(s.Config.CommandTailAsTyped);
    InstructionScreen(s);
  }
  s.Config.OutputDirectory = tail;
  s.Config.OutputDirectoryAsTyped = s.Config.CommandTailAsTyped;
  // A PATH= of blanks only gave way to the command line.
  s.Config.OutputDirectoryFromConfig = false;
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

// Whether two directories are one as the run finds them: each closed as the run closes it
// and resolved on the drives, or, where a drive is not mapped, the same DOS name.
bool SameDirectory(std::string a, std::string b) {
  CloseDirectory(a, a.front() == '/');
  CloseDirectory(b, b.front() == '/');
  const std::optional<dos::HostPath> host_a = dos::ResolveDosPath(a);
  const std::optional<dos::HostPath> host_b = dos::ResolveDosPath(b);
  if (host_a || host_b) return host_a == host_b;
  const dos::PathParts parts_a = dos::ParseDosPath(a);
  const dos::PathParts parts_b = dos::ParseDosPath(b);
  return parts_a.start == parts_b.start && parts_a.drive == parts_b.drive &&
         parts_a.parents == parts_b.parents && parts_a.components == parts_b.components;
}

// PATH= wins over the command line; a command line that names another directory is told
// that it goes unused, since the sysop who typed it expects the list there.
void WarnOfUnusedCommandLine(ProgramState& s) {
  const std::string& tail = s.Config.CommandTail;
  if (s.Config.OutputDirectory.empty() || tail.empty()) return;
  if (SameDirectory(s.Config.OutputDirectory, tail)) return;
  const std::string typed = s.Config.CommandTailAsTyped;
  const std::string shell = tail.find(":\\") == 1 ? "" : ShellTookBackslashesAdvice(typed);
  s.End.Warnings.push_back("the directory on the command line, " + typed +
                           ", is not used: PATH= in " + NameWithHostPath(s.Config.ConfigFilePath) +
                           " names " + s.Config.OutputDirectoryAsTyped + ", and it wins" +
                           (shell.empty() ? "" : "; " + shell));
}

// Where no directory begins with "/" (Windows), PATH= of one is refused as the command line
// refuses it, with the status of the configuration's other faults.
void RefuseSlashPath(ProgramState& s) {
  const std::string_view refusal = dos::SlashDirectoryRefusal();
  const std::string& directory = s.Config.OutputDirectory;
  if (refusal.empty() || directory.empty() || directory.front() != '/') return;
  ErrorTrap(s, kStatusConfiguration,
            NameWithHostPath(s.Config.ConfigFilePath) +
                ": PATH=" + s.Config.OutputDirectoryAsTyped +
                " cannot be a directory: " + std::string(refusal));
}

}  // namespace

void ReadConfiguration(ProgramState& s) {
  if (FindConfigFile(s)) {
    ReadConfigFile(s);
    s.Config.ConfigFileRead = true;
    RefuseSlashPath(s);
  }
  if (s.Config.OutputDirectory.empty()) {
    TakeCommandLine(s);
  } else {
    WarnOfUnusedCommandLine(s);
  }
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
