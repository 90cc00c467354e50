/*
 * Builds a ChildCommand from a ProgramRun, waits up to a minute for the child, and reads its
 * output back from files. Files rather than pipes mean that the child cannot block on a reader,
 * and they are read only after it has ended.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace natalgen::testing {

namespace fs = std::filesystem;

ProgramOutcome RunProgram(const std::string& program, const ProgramRun& run) {
  // The outputs are kept apart from the directory the program runs in, so that its own
  // listing of it does not see them.
  std::string pattern = (fs::temp_directory_path() / "natalgen-outputs-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const fs::path outputs = pattern;
  // Declared before the streams, so it is destroyed after they are closed, also when something
  // below throws. The error code keeps remove_all from throwing in a destructor.
  struct Removed {
    fs::path path;
    ~Removed() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } removed{outputs};
  ChildCommand command;
  command.arguments = {program};
  command.arguments.insert(command.arguments.end(), run.arguments.begin(), run.arguments.end());
  command.environment = run.environment;
  command.directory = fs::current_path();
  StreamFile input("/dev/null", O_RDONLY);
  const fs::path out_path =
      run.output_file.empty() ? outputs / "stdout" : fs::path(run.output_file);
  std::optional<StreamFile> out;
  if (!run.output_closed) out.emplace(out_path, O_WRONLY | O_CREAT | O_TRUNC);
  StreamFile err(outputs / "stderr", O_WRONLY | O_CREAT | O_TRUNC);
  // With the output closed, -1 first leaves the child the parent's descriptor 1, which
  // closed_descriptors then closes.
  command.streams = {input.Descriptor(), out ? out->Descriptor() : -1, err.Descriptor()};
  if (run.output_closed) command.closed_descriptors = {1};
  const ChildExit end = ChildProcess(command).Wait(std::chrono::minutes(1));
  ProgramOutcome outcome;
  outcome.status = end.signalled || end.timed_out ? -1 : end.code;
  if (run.output_file.empty() && !run.output_closed) outcome.out = ReadFile(out_path);
  outcome.err = ReadFile(outputs / "stderr");
  return outcome;
}

}  // namespace natalgen::testing
