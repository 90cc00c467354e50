#include "run/usage.h"

#include <string_view>

#include "run/config_keys.h"
#include "run/exit_status.h"

namespace natalgen {
namespace {

constexpr std::string_view kVersion = "3.10";

void WritePadded(std::ostream& out, std::string_view word, std::size_t width) {
  out << "  " << word;
  for (std::size_t n = word.size(); n < width; ++n) out << ' ';
}

void WriteHelp(std::ostream& out) {
  out << "Usage: natalgen DRIVE:\\DIRECTORY\\\n"
         "       natalgen /HOST/DIRECTORY/\n"
         "       natalgen --help | --version\n"
         "\n"
         "Writes the birthday file TODAY.BIR of a Wildcat! 3.x or 2.x board into the\n"
         "directory given, one line per active user. Run it in the board's directory:\n"
         "the 3.x user file is found through MAKEWILD.DAT (current directory, then PATH),\n"
         "else ALLUSERS.DAT or USERFILE.DAT in the current directory is read.\n"
         "\n"
         "NATALGEN.CFG (current directory, then PATH), keys in capitals in the first column:\n";
  for (const ConfigKeyEntry& entry : kConfigKeys) {
    WritePadded(out, entry.key, 10);
    out << entry.meaning << '\n';
  }
  out << "\n"
         "Environment:\n"
         "  NATALGEN_DRIVES  DOS drives as host directories, e.g. C=/srv/dos/c;D=/mnt/bbs\n"
         "  PATH             directories searched for MAKEWILD.DAT and NATALGEN.CFG\n"
         "  NO_COLOR         when set and not empty, the screen is drawn without colours\n"
         "\n"
         "Exit status:\n";
  for (const ExitStatusEntry& entry : kExitStatuses) {
    WritePadded(out, std::to_string(entry.status), 4);
    out << entry.meaning << '\n';
  }
  out << "\n"
         "Full manual: man natalgen, and NATALGEN.DOC in share/doc/natalgen/ under the\n"
         "installation prefix (for example /usr/share/doc/natalgen/NATALGEN.DOC).\n";
}

void WriteVersion(std::ostream& out) {
  out << "natalgen " << kVersion << "\n"
      << "Birthday list generator for Wildcat! 3.x and 2.x boards.\n";
}

}  // namespace

bool HandleInformationRequest(const std::vector<std::string>& arguments, std::ostream& out,
                              int& status) {
  // Anything more than the one word is a command tail for the run, as it always was.
  if (arguments.size() != 1) return false;
  if (arguments[0] == "--help") {
    WriteHelp(out);
  } else if (arguments[0] == "--version") {
    WriteVersion(out);
  } else {
    return false;
  }
  out.flush();
  status = out ? 0 : kStatusErrorTrap;
  return true;
}

}  // namespace natalgen
