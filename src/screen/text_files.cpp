#include "screen/text_files.h"

namespace natalgen {

void CloseTextFiles(ProgramState& s) {
  s.BirthdayFile.Abandon();
  if (s.ConfigFile.IsOpen()) s.ConfigFile.Close();
  if (s.ErrorLogFile.IsOpen()) s.ErrorLogFile.Close();
}

}  // namespace natalgen
