#pragma once
// What the POSIX host keeps of the rights a run took (dos/board_rights.h): whose files may
// say where it goes, and how a refusal for want of rights names the user it works as.

#include <sys/stat.h>

#include <string>

namespace natalgen::host {

// For a file that names places (NATALGEN.CFG, MAKEWILD.DAT, a DOSBox configuration), shown
// as shown, that status describes: "" where its owner may say where this run goes, else
// the line that says why not ("cannot use /srv/bbs/NATALGEN.CFG: it belongs to ..."). A run started
// as root takes places only from files of root or of the owner of its directory; every other run
// from any file it may read.
std::string PlacesOwnerRefusal(const struct stat& status, const std::string& shown);

// What a refusal for want of rights adds when the run took the board user's rights:
// "; the run works as bob (uid 1000), who owns the board's directory /srv/bbs, not as root".
// "" for a run that works as it was started.
std::string WorksAsNote();

}  // namespace natalgen::host
