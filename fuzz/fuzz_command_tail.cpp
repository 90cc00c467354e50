// Any command line (the input cut into arguments at NUL bytes) beside a 3.x user file.

#include "fuzz/fuzz_board.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace natalgen::fuzzing;
  std::vector<std::string> arguments;
  std::string text = WithoutSlashes(Bytes(data, size));
  std::size_t start = 0;
  for (std::size_t nul; (nul = text.find('\0', start)) != std::string::npos; start = nul + 1)
    arguments.push_back(text.substr(start, nul - start));
  if (start < text.size() || arguments.empty()) arguments.push_back(text.substr(start));
  RunBoard({{{"ALLUSERS.DAT", SampleUserFile()}}, arguments});
  return 0;
}
