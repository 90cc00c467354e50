/*
 * Cuts the manuals into example blocks for the tests. Each reader splits its file with Lines and
 * walks it once, with a flag that carries from line to line whether a block is open. A block is
 * appended when it opens, so blocks.back() is valid for the lines that follow.
 */
#include "run/manual_blocks.h"

#include <sstream>
#include <utility>

#include "support/temp_dir.h"

namespace natalgen::testing {

namespace {

const std::string kDocDir = NATALGEN_SOURCE_DIR "/doc/";

}  // namespace

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline drops only the LF, so the CR of a DOS line end is taken off here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

Blocks ReadmeBlocks() {
  Blocks blocks;
  bool inside = false;
  for (const auto& line : Lines(ReadFile(NATALGEN_SOURCE_DIR "/README.md"))) {
    if (line.starts_with("```")) {
      if (!inside) blocks.emplace_back();
      inside = !inside;
    } else if (inside) {
      blocks.back().push_back(line);
    }
  }
  return blocks;
}

Blocks ManExamples() {
  Blocks blocks;
  bool inside = false;
  for (std::string line : Lines(ReadFile(kDocDir + "natalgen.1"))) {
    if (line == ".EX") {
      blocks.emplace_back();
      inside = true;
    } else if (line == ".EE") {
      inside = false;
    } else if (inside) {
      for (const auto& [escape, text] : std::vector<std::pair<std::string, std::string>>{
               {"\\(rs", "\\"}, {"\\(aq", "'"}, {"\\-", "-"}}) {
        // Repeats until the line holds no more of this escape, so C:\(rsWC30\(rs comes out as
        // C:\WC30\.
        for (std::size_t at; (at = line.find(escape)) != std::string::npos;) {
          line.replace(at, escape.size(), text);
        }
      }
      blocks.back().push_back(line);
    }
  }
  return blocks;
}

Blocks DocExamples() {
  Blocks blocks;
  bool inside = false;
  for (const auto& line : Lines(ReadFile(kDocDir + "NATALGEN.DOC"))) {
    const bool example = line.starts_with("        ");
    if (example && !inside) blocks.emplace_back();
    // Only eight blanks go: a line indented by ten keeps two. An empty line has no indent and so
    // ends the block.
    if (example) blocks.back().push_back(line.substr(8));
    inside = example;
  }
  return blocks;
}

}  // namespace natalgen::testing
