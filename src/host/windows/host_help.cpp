// The help in Windows terms: drives and backslashes, "/?", the console's endings, the zip's
// manual.
#include "dos/host_help.h"

#include <array>

namespace natalgen::dos {

namespace {

// As Ctrl-C (SIGINT) and a hang-up (SIGHUP) end a POSIX run.
constexpr std::array<HelpEntry, 2> kEndings{{
    {"129", "the console window was closed before TODAY.BIR was in place"},
    {"130", "Ctrl-C or Ctrl-Break ended the run before TODAY.BIR was in place"},
}};

// A Windows run has no user of the board's to work as.
constexpr std::array<int, 1> kNever{77};

// A list is refused here for what Windows has: the read-only attribute, and another
// program's sharing, not append-only or immutable files or locks.
constexpr std::array<HelpEntry, 1> kWorded{{
    {"73",
     "TODAY.BIR cannot be created or replaced: its folder is missing or may not be written, a "
     "folder or device is at its name, it has the read-only attribute, or another program held "
     "it open for 10 seconds without letting it be replaced or written (\"Error has occurred in "
     "NATALGEN.\")"},
}};

}  // namespace

const HostHelp& TheHostHelp() {
  static const HostHelp help{
      "       natalgen --check [--json] [-u TEXT] [--] DIRECTORY\n"
      "       natalgen -h | --help | /? | -V | --version\n",
      "DOS drives as folders, e.g. C=D:\\dosbox\\c;D=D:\\dosbox\\d, or the mounts of a DOSBox "
      "configuration, @D:\\dosbox\\dosbox.conf; a letter not named is the Windows drive of "
      "that letter",
      {},
      kEndings,
      kNever,
      kWorded,
      "Full manual: NATALGEN.DOC, beside natalgen.exe in the zip; README.txt there\n"
      "shows a first run and a nightly one with the Task Scheduler.\n",
  };
  return help;
}

}  // namespace natalgen::dos
