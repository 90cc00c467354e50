/*
 * Strips and capitalises a component first, then checks its signs, and only then cuts it, so a bad
 * sign beyond the cut still refuses the name. The path function runs each component through this
 * and puts back the original text of a refused one. The directories are not consulted.
 */
#include "dos/dos_made_name.h"

#include <algorithm>

#include "dos/ascii_text.h"

namespace natalgen::dos {

namespace {

constexpr std::size_t kStemLength = 8;
constexpr std::size_t kExtensionLength = 3;

// The signs DOS takes in a name beside letters and digits (in code page 437: ö, ÿ, the
// no-break blank, σ and ¢ among them); ",", ";", "=", "[", "]", quotes and the other
// letters beyond ASCII it refuses.
bool IsNameSign(unsigned char c) {
  // Lower case is missing because callers capitalise first; "*" and "?" are in so that search
  // patterns pass.
  static constexpr std::string_view kSigns = "$#@()!%{}`~_-.*?&'+^\xf6\xff\xa0\xe5\xbd";
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         kSigns.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

DosMadeName MakeDosName(std::string_view component) {
  DosMadeName made;
  for (char c : component) {
    if (c == ' ') continue;
    made.name += UpperAscii(c);
  }
  made.refused = !std::all_of(made.name.begin(), made.name.end(),
                              [](char c) { return IsNameSign(static_cast<unsigned char>(c)); });
  const std::size_t dot = made.name.find('.');
  if (dot == std::string::npos) {
    made.name.resize(std::min(made.name.size(), kStemLength));
  } else if (made.name.find('.', dot + 1) != std::string::npos) {
    // Names of dots alone, such as "..", pass; "A.B.C" is refused and left uncut.
    made.refused = made.refused || made.name.find_first_not_of('.') != std::string::npos;
  } else {
    // The length counts the dot: LONGFILENAME.TEXT becomes LONGFILE.TEX.
    const std::string extension = made.name.substr(dot, 1 + kExtensionLength);
    made.name = made.name.substr(0, std::min(dot, kStemLength)) + extension;
  }
  return made;
}

std::string MakeDosPath(std::string_view path) {
  std::string made;
  std::size_t begin = 0;
  if (path.size() >= 2 && path[1] == ':') {
    made = {UpperAscii(path[0]), ':'};
    begin = 2;
  }
  // With "<=" a closing separator is followed by one empty component, which adds nothing and ends
  // the loop.
  while (begin <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("\\/", begin), path.size());
    const std::string_view component = path.substr(begin, end - begin);
    const DosMadeName name = MakeDosName(component);
    made += name.refused ? std::string(component) : name.name;
    if (end < path.size()) made += '\\';
    begin = end + 1;
  }
  return made;
}

}  // namespace natalgen::dos
