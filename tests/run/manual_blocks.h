#pragma once
// The example blocks of the manuals, as a reader copies them: README.md's code blocks, the
// manual page's .EX blocks with their escapes undone, NATALGEN.DOC's indented blocks.

#include <string>
#include <vector>

namespace natalgen::testing {

using Blocks = std::vector<std::vector<std::string>>;

// The lines of a text, without their CR LF or LF.
std::vector<std::string> Lines(const std::string& text);

// The README's code blocks, between lines of three backquotes.
Blocks ReadmeBlocks();

// The text of the man page's example blocks (.EX to .EE) with its escapes undone.
Blocks ManExamples();

// The DOC file's example blocks: runs of lines indented by eight blanks, which lose that
// indent.
Blocks DocExamples();

}  // namespace natalgen::testing
