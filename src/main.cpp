#include <string>
#include <vector>

#include "run/entry.h"

int main(int argc, char** argv) {
  return natalgen::NatalgenMain(std::vector<std::string>(argv + 1, argv + argc));
}
