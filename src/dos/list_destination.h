#pragma once
// Whether a run could write TODAY.BIR at a name now, and how, asked of the host without
// changing anything: the same rules decide it as decide a real run.
// A host owes FindListWay (src/host/<host>/list_destination.cpp); list_destination.cpp here
// defines ExamineListDestination and RefuseNulInListName.

#include <string>

namespace natalgen::dos {

enum class ListWay {
  kRefused,       // a run would end with status 73; reason is the line it would give
  kCreate,        // no file there yet: the finished list would be renamed to the name
  kReplace,       // the finished list would be renamed over the old file
  kWriteInPlace,  // the old file would be written over in place; reason says why
};

struct ListDestination {
  ListWay way = ListWay::kRefused;
  // The file a run would write (where the user's own link leads), or what was refused.
  std::string host_path;
  // kRefused: "cannot replace /srv/bbs/TODAY.BIR: a FIFO, not a regular file";
  // kWriteInPlace: "it has 2 links"; otherwise empty.
  std::string reason;
};

// Examines the TODAY.BIR that dos_path (or a host path beginning with "/") names, as a
// run would just before it creates its list; spelling, when given, is the name as typed,
// for the reason.
ListDestination ExamineListDestination(const std::string& dos_path,
                                       const std::string& spelling = {});

// Refuses, with TextFileError (kCannotCreate), a name with a NUL byte before its end: the
// host would take the NUL as the name's end and replace some other file. typed is the name
// as the user typed it, for the message.
void RefuseNulInListName(const std::string& dos_path, const std::string& typed);

// The host's part: finds the file a run would write (host_path) and how (kCreate,
// kReplace, or kWriteInPlace with its reason), or throws TextFileError for a refusal.
ListWay FindListWay(const std::string& dos_path, const std::string& spelling,
                    std::string& host_path, std::string& reason);

}  // namespace natalgen::dos
