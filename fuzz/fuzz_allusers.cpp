// The record stage over any bytes as a 3.x user file. The first byte chooses the settings
// that change how a record is read: the alias mode and an excluded profile.

#include "fuzz/fuzz_board.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace natalgen::fuzzing;
  if (size < 1) return 0;
  static const char* const kAlias[] = {"", "ALIAS=ONLY\r\n", "ALIAS=BOTH\r\n",
                                       "ALIAS=ONLY BOTH\r\n"};
  std::string config = "PATH=C:\\OUT\\\r\n";
  config += kAlias[data[0] & 3];
  if ((data[0] & 4) != 0) config += "EXCLUDE=TWIT, NEW\r\n";
  RunBoard({{{"NATALGEN.CFG", config}, {"ALLUSERS.DAT", Bytes(data + 1, size - 1)}}, {}});
  return 0;
}
