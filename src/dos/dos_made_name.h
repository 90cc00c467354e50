#pragma once
// The name DOS makes of a path it is given, before it looks for anything: blanks dropped,
// letters in capitals, each component cut to a stem of 8 characters and an extension of 3.
// DOSBox makes it so on its drives, and a board inside it finds its files by these names.

#include <string>
#include <string_view>

namespace natalgen::dos {

struct DosMadeName {
  std::string name;      // the component as DOS makes it ("" for one of blanks only)
  bool refused = false;  // a sign DOS does not take in a name, or a second dot
};

// One component of a path ("My Board" gives MYBOARD, "wc30allusers.dat" WC30ALLU.DAT).
DosMadeName MakeDosName(std::string_view component);

// A whole DOS path, drive and separators kept ("C:\MY BBS\" gives "C:\MYBBS\"); a refused
// component stays as given.
std::string MakeDosPath(std::string_view path);

}  // namespace natalgen::dos
