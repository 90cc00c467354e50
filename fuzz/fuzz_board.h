#pragma once
// A board on disk for fuzz targets: a fresh directory per input with the files the input
// makes, an earlier TODAY.BIR in OUT\ that a failed run must leave alone, and a whole run of
// the program inside this process, which works in the board directory from the first input on
// (so the fuzzer must be given absolute paths). Every broken promise aborts, so the fuzzer
// keeps the input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace natalgen::fuzzing {

struct BoardInput {
  std::vector<std::pair<std::string, std::string>> files;  // name inside the board, bytes
  std::vector<std::string> arguments;                      // the command line
};

// Runs the program once over a board made from the input and checks: the run ends with one
// of the program's statuses; after success every TODAY.BIR written holds only lines of the
// layout "B" + eight digits + " " + name + ", from " + town, each ended by CR LF; after any
// other ending the earlier TODAY.BIR is as it was; nothing but TODAY.BIR and NATALGEN.ERR
// is left behind.
void RunBoard(const BoardInput& input);

// A small valid 3.x user file from the seed corpus, for targets that fuzz something else.
const std::string& SampleUserFile();

// Host paths are out of reach of the inputs: a leading "/" would name any host directory.
std::string WithoutSlashes(std::string text);

// The input bytes as text.
inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace natalgen::fuzzing
