#include "screen/text_files.h"

namespace natalgen {

void CloseTextFiles(ProgramState& s) {
  // Told with the run's ending, once the screen is handed back.
  const std::string left = s.BirthdayFile.Abandon();
  if (!left.empty()) s.ExitReason += (s.ExitReason.empty() ? "" : "; ") + left;
  if (s.ConfigFile.IsOpen()) s.ConfigFile.Close();
  if (s.ErrorLogFile.IsOpen()) s.ErrorLogFile.Close();
}

}  // namespace natalgen
