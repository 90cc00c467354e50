#include "screen/text_files.h"

namespace natalgen {

void CloseTextFiles(ProgramState& s) {
  // Told with the run's ending, once the screen is handed back.
  const std::string left = s.Files.BirthdayFile.Abandon();
  if (!left.empty()) s.End.ExitReason += (s.End.ExitReason.empty() ? "" : "; ") + left;
  if (s.Files.ConfigFile.IsOpen()) s.Files.ConfigFile.Close();
  if (s.Files.ErrorLogFile.IsOpen()) s.Files.ErrorLogFile.Close();
}

}  // namespace natalgen
