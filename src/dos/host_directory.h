#pragma once
// What the DOS name rules ask of a host's directories. The rules themselves (drive roots,
// current directories, climbing, matching names, the search path) are written once, in
// dos_names.cpp and directory_queries.cpp; each host gives only these calls, in
// src/host/<host>/host_directory.cpp, and opens every directory under its rule for links.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_path.h"

namespace natalgen::dos {

// A host directory or file as the rules see it: the host's root ("" for POSIX's "/";
// "C:" or "\\server\share" on Windows) and the names below it in the host's own spelling
// (bytes on POSIX, UTF-8 on Windows).
struct HostPath {
  std::string root;
  PathComponents components;
  bool operator==(const HostPath&) const = default;
};

// One entry of a host directory, as a DOS directory search sees it.
struct HostEntry {
  std::string name;               // the host's spelling
  std::optional<bool> directory;  // none where only a look through a link can tell
  bool hidden = false;
  bool system = false;
};

// An absolute host path text ("/srv/bbs", "C:\BBS") taken apart; none for any other text.
std::optional<HostPath> ParseAbsoluteHostPath(std::string_view text);

// The text of a host path, as the host's own calls and messages take it.
std::string HostPathText(const HostPath& path);

// Whether two host names are the same name there (POSIX: the same bytes; Windows: the
// same without regard to case).
bool SameHostName(std::string_view a, std::string_view b);

// A DOS name component (code page 437) in the host's spelling, and back; the way back is
// taken for every entry a search looks at, so it gives a view (of host_name itself, or of
// storage where the host must spell it anew).
std::string HostNameOfDosName(std::string_view dos_name);
std::string_view DosNameOfHostName(std::string_view host_name, std::string& storage);

// The process's current directory in its real spelling; none when it cannot be read.
std::optional<HostPath> CurrentHostDirectory();

// An existing path with the links on the way followed (as the rule for links allows);
// none when it cannot be reached.
std::optional<HostPath> FollowedHostPath(const HostPath& path);

// The entry of that exact spelling in the directory, looked at without following a link
// at it; none when there is none.
std::optional<HostEntry> LookAtHostEntry(const HostPath& directory, std::string_view name);

// Whether the entry of the directory is a directory, a link to one followed.
bool IsHostDirectory(const HostPath& directory, std::string_view name);

// A directory's entries as the host listed them: shared and never changed, since a host
// may keep one listing for the whole run. Keep it in a variable while its entries are
// used: a loop over *ListHostDirectory(...) outlives the listing.
using HostListing = std::shared_ptr<const std::vector<HostEntry>>;

// The entries of a directory (without "." and ".."), in the host's own listing order;
// empty (never null) when it cannot be read. only_name, when given, is a plain name the
// caller is looking for: a host may then list just the entries that could match it.
HostListing ListHostDirectory(const HostPath& directory, std::string_view only_name = {});

// Why the last ListHostDirectory could not list a directory that is there: the DOS error
// number of the host's failure (kAccessDenied for one that may be searched but not read)
// and the host's words for it; dos_error 0 when it was listed, or is not there at all.
struct ListingFailure {
  int dos_error = 0;
  std::string reason;
};
ListingFailure LastListingFailure();

// A run begins: every listing a host keeps is forgotten, so that the run lists each
// directory afresh, once.
void ForgetHostListings();

// A text that is the same for two paths only when they name the same directory (device
// and inode on POSIX, so exactly then; the path as written on Windows, where two
// spellings of one directory give two texts); empty when the directory cannot be looked
// at. It spares the search path a second look at a directory, never changes an answer.
std::string HostDirectoryIdentity(const HostPath& directory);

// An element of the host's search path.
struct SearchPathElement {
  std::optional<HostPath> start;  // the absolute directory it is below; none: unusable
  PathParts rest;                 // what leads there from start, to be matched
};

// The elements of the host's search path (PATH), in order, as far as the first empty one.
std::vector<SearchPathElement> HostSearchPath();

// The elements of a search path text as far as the first empty one, which ends it.
template <typename Char>
std::vector<std::basic_string_view<Char>> SearchPathElements(std::basic_string_view<Char> path,
                                                             Char separator) {
  std::vector<std::basic_string_view<Char>> elements;
  for (std::size_t begin = 0;;) {
    const std::size_t end = std::min(path.find(separator, begin), path.size());
    const std::basic_string_view<Char> element = path.substr(begin, end - begin);
    if (element.empty()) return elements;
    elements.push_back(element);
    if (end == path.size()) return elements;
    begin = end + 1;
  }
}

}  // namespace natalgen::dos
