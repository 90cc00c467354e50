// The record stage over any bytes as a 2.x USERFILE.DAT.

#include "fuzz/fuzz_board.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace natalgen::fuzzing;
  RunBoard({{{"USERFILE.DAT", Bytes(data, size)}}, {"C:\\OUT\\"}});
  return 0;
}
