// Any text as NATALGEN.CFG, beside a 3.x user file and a command line that names C:\OUT\.

#include "fuzz/fuzz_board.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace natalgen::fuzzing;
  RunBoard(
      {{{"NATALGEN.CFG", WithoutSlashes(Bytes(data, size))}, {"ALLUSERS.DAT", SampleUserFile()}},
       {}});
  return 0;
}
