// Any bytes as MAKEWILD.DAT, with a 3.x user file both in the current directory and in
// the directory C:\WC30\ that a good MAKEWILD.DAT names.

#include "fuzz/fuzz_board.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace natalgen::fuzzing;
  RunBoard({{{"MAKEWILD.DAT", Bytes(data, size)},
             {"ALLUSERS.DAT", SampleUserFile()},
             {"WC30/ALLUSERS.DAT", SampleUserFile()}},
            {"C:\\OUT\\"}});
  return 0;
}
