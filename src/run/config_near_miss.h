#pragma once
// Lines of NATALGEN.CFG that a sysop meant as settings but that the file's rules do not
// take as they stand: a blank before the key or its "=", a byte-order mark an editor put in
// front, a key with nothing it can use behind it, a key with a slip in it. The rules stay (stored
// files rely on them); such a line is only told.

#include <string>
#include <string_view>

namespace natalgen {

struct ConfigNearMiss {
  std::string_view shown;  // the line to quote, without a byte-order mark in front
  std::string advice;      // what the line does instead, and what it would need; empty: none
};

// The near miss a line as read from the file is, if any. A remark, a line that names no
// key and a setting taken as it stands give an empty advice.
ConfigNearMiss FindConfigNearMiss(std::string_view line);

}  // namespace natalgen
