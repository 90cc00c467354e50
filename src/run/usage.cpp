/*
 * Produces the help and version texts and reports whether they could be delivered. The help mixes
 * fixed text with rows from the configuration keys, the exit statuses and the host's own tables;
 * WriteEntry lines those rows up and folds them. AnswerInformationRequest picks the text, then
 * judges the whole output once, from the state of the stream after a flush.
 */
#include "run/usage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "dos/host_help.h"
#include "run/config_keys.h"
#include "run/version.h"
#include "state/exit_status.h"

namespace natalgen {
namespace {

constexpr std::size_t kWidth = 79;

// "  word   meaning", the meaning folded at blanks so that no line is wider than kWidth;
// folded lines start under the meaning.
void WriteEntry(std::ostream& out, std::string_view word, std::size_t column,
                std::string_view meaning) {
  std::string line = "  " + std::string(word);
  // Pads to the column, but keeps at least one blank after a word that reaches it. With column 19,
  // NO_COLOR fills 10 places and is padded to 19; a word of 20 letters would fill 22 and start its
  // meaning after 23.
  line.resize(std::max(line.size() + 1, column), ' ');
  const std::size_t indent = line.size();
  bool first = true;
  while (!meaning.empty()) {
    const std::size_t blank = meaning.find(' ');
    const std::string_view next = meaning.substr(0, blank);
    // The 1 is the joining blank. At 70 characters a word of 8 still fits, giving 79, while one of
    // 9 would give 80 and moves down. A word too long for any line is written whole, because the
    // first word on a line is never folded.
    if (!first && line.size() + 1 + next.size() > kWidth) {
      out << line << '\n';
      line.assign(indent, ' ');
      // Keeps the joining blank off the new line, which would otherwise start one column too far
      // right.
      first = true;
    }
    if (!first) line += ' ';
    line += next;
    first = false;
    // The test for npos is essential: npos + 1 wraps to 0, so substr would return the same last
    // word again and the loop would never end.
    meaning = blank == std::string_view::npos ? std::string_view() : meaning.substr(blank + 1);
  }
  // The loop writes a line only when it folds, so the last one is still pending here. An empty
  // meaning leaves just the padded word.
  out << line << '\n';
}

void WriteHelp(std::ostream& out) {
  const dos::HostHelp& host = dos::TheHostHelp();
  // This text does not pass through WriteEntry, so its line breaks and indents are kept by hand,
  // and a changed option needs its lines refitted within the same width.
  out << "Usage: natalgen [--check] [--] DRIVE:\\DIRECTORY\\\n"
      << host.usage
      << "\n"
         "Options, decided before anything is read:\n"
         "  --check        the dry run: reads everything a run reads, writes nothing, and\n"
         "                 reports on standard output, for each slot of the user file,\n"
         "                 the TODAY.BIR line it gives or the rule that leaves it out,\n"
         "                 then a summary; the status is the one a run would end with\n"
         "  --json         with --check: the report as JSON Lines, one object a slot and\n"
         "                 one for the summary, for a sysop's own tools\n"
         "  --diff         with --check: also the lines a real run would remove from\n"
         "                 TODAY.BIR (\"- \") and add to it (\"+ \"), and their counts\n"
         "  -u, --user=TEXT\n"
         "                 with --check: only the slots whose name or alias holds TEXT,\n"
         "                 in either case, are shown; the summary still counts all\n"
         "  -h, --help     this text\n"
         "  -V, --version  the version and the licence\n"
         "  --             ends the options: what follows is the directory, even when it\n"
         "                 begins with \"-\"\n"
         "\n"
         "Writes the birthday file TODAY.BIR of a Wildcat! 3.x or 2.x board into the\n"
         "directory given, one line per active user. Run it in the board's directory:\n"
         "the 3.x user file is found through MAKEWILD.DAT (current directory, then\n"
         "PATH), else ALLUSERS.DAT or USERFILE.DAT in the current directory is read.\n"
         "\n"
         "NATALGEN.CFG, in the current directory or along PATH; keys in the first column:\n";
  for (const ConfigKeyEntry& entry : kConfigKeys) {
    WriteEntry(out, entry.key, 12, entry.meaning);
  }
  out << "\n"
         "Environment:\n";
  WriteEntry(out, "NATALGEN_DRIVES", 19, host.drive_map);
  WriteEntry(out, "PATH", 19, "directories searched for MAKEWILD.DAT and NATALGEN.CFG");
  WriteEntry(out, "NO_COLOR", 19, "when set and not empty, the screen is drawn without colours");
  for (const dos::HelpEntry& entry : host.environment) {
    WriteEntry(out, entry.word, 19, entry.meaning);
  }
  out << "\n"
         "Exit status:\n";
  for (const ExitStatusEntry& entry : kExitStatuses) {
    // A status the host lists in never is left out of the help altogether.
    if (std::find(host.never.begin(), host.never.end(), entry.status) != host.never.end()) continue;
    const std::string status = std::to_string(entry.status);
    // The host's rows are keyed by text, so the number is compared in its decimal form. A host row
    // for the same status replaces the general meaning; without one, the table's own meaning
    // stands.
    const auto worded = std::find_if(host.worded.begin(), host.worded.end(),
                                     [&](const dos::HelpEntry& row) { return row.word == status; });
    WriteEntry(out, status, 6, worded != host.worded.end() ? worded->meaning : entry.meaning);
  }
  for (const dos::HelpEntry& entry : host.endings) WriteEntry(out, entry.word, 6, entry.meaning);
  out << "\n" << host.manual;
}

void WriteVersion(std::ostream& out) {
  out << "natalgen " << kVersion << "\n"
      << "Copyright (C) 2026 The NATALGEN authors\n"
         "License MIT: <https://opensource.org/license/mit>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace

int AnswerInformationRequest(InformationRequest request, std::ostream& out, std::ostream& err) {
  // Successful calls do not reset errno, so a value left from earlier work could otherwise be
  // given as the reason for a failed write.
  errno = 0;
  if (request == InformationRequest::kHelp) {
    WriteHelp(out);
  } else {
    WriteVersion(out);
  }
  // Buffered text may not have reached its destination yet. Flushing brings a failure such as a
  // full disk to light before the status is chosen.
  out.flush();
  // A stream's error state stays set until cleared, so this one test also covers every write
  // before the flush.
  if (out) return 0;
  // Saved first, because writing to err may itself change errno.
  const int error = errno;
  err << "natalgen: cannot write the "
      << (request == InformationRequest::kHelp ? "help" : "version") << " to standard output"
      << (error != 0 ? std::string(": ") + std::strerror(error) : "") << '\n';
  return kStatusErrorTrap;
}

}  // namespace natalgen
