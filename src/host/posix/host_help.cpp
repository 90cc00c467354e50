// The help in POSIX terms: host directories from the root, the terminal, signals, the
// manual page.
#include "dos/host_help.h"

#include <array>

namespace natalgen::dos {

namespace {

constexpr std::array<HelpEntry, 2> kEnvironment{{
    {"TERM", "the terminal, whose terminfo description gives its colours"},
    {"TMPDIR", "where the list is built when its own directory is read-only"},
}};

// A run that an ending signal N ends before TODAY.BIR is in place ends by that signal,
// which a shell reports as 128+N.
constexpr std::array<HelpEntry, 1> kEndings{{
    {"128+N",
     "ended by signal N (SIGHUP 129, SIGINT 130, SIGTERM 143) before TODAY.BIR was in place"},
}};

}  // namespace

const HostHelp& TheHostHelp() {
  static const HostHelp help{
      "       natalgen [--check] [--] /HOST/DIRECTORY/\n"
      "       natalgen --check [--json] [-u TEXT] [--] DIRECTORY\n"
      "       natalgen -h | --help | -V | --version\n",
      "DOS drives as host directories, e.g. C=/srv/dos/c;D=/mnt/bbs or the mounts of a DOSBox "
      "configuration, @/srv/dosbox.conf",
      kEnvironment,
      kEndings,
      {},
      {},
      "Full manual: man natalgen, and NATALGEN.DOC in share/doc/natalgen/ under the\n"
      "installation prefix (for example /usr/share/doc/natalgen/NATALGEN.DOC).\n",
  };
  return help;
}

}  // namespace natalgen::dos
