#include "run/entry.h"

#include <cstdlib>
#include <iostream>
#include <optional>

#include "dos/board_rights.h"
#include "dos/drive_map.h"
#include "dos/host_clock.h"
#include "dos/host_start.h"
#include "dos/slash_argument.h"
#include "dos/text_file.h"
#include "dos/text_locale.h"
#include "records/check_report.h"
#include "run/command_tail.h"
#include "run/options.h"
#include "run/run_flow.h"
#include "run/usage.h"
#include "screen/standard_error.h"
#include "state/exit_status.h"
#include "state/program_state.h"

namespace natalgen {

namespace {

// A usage error: its line and the hint to --help, and for --check --json a summary that
// says it.
int UsageError(const Options& options, const std::string& problem) {
  SayOnStandardError(problem);
  std::cerr << "Try 'natalgen --help'.\n";
  if (options.check && options.json) ReportEndingWithoutSummary(kStatusUnknownOption, problem, {});
  return kStatusUnknownOption;
}

// The requests that are not runs, answered without a file looked at: a wrong option, --help
// and --version. Empty for a run.
std::optional<int> AnswerRequest(const Options& options) {
  switch (options.request) {
    case Options::Request::kUnknownOption:
    case Options::Request::kRefusedDirectory: {
      const std::string problem =
          options.request == Options::Request::kUnknownOption
              ? "unknown option '" + options.unknown + "'" +
                    (options.near_option.empty() ? std::string()
                                                 : ": did you mean " + options.near_option + "?")
              : "'" + options.unknown +
                    "' cannot be a directory: " + std::string(dos::SlashDirectoryRefusal());
      return UsageError(options, problem);
    }
    case Options::Request::kMisusedOption:
      return UsageError(options, options.misuse);
    case Options::Request::kHelp:
      return AnswerInformationRequest(InformationRequest::kHelp, std::cout, std::cerr);
    case Options::Request::kVersion:
      return AnswerInformationRequest(InformationRequest::kVersion, std::cout, std::cerr);
    case Options::Request::kRun:
      break;
  }
  return std::nullopt;
}

// A run: the standard streams, the drive map and the console made ready, the run, then
// what is said on standard error once the screen is handed back.
int StartRun(const Options& options) {
  const long long started = dos::SteadyMilliseconds();
  // An answer to --help on a closed standard output still fails as it should; a run's
  // files must never take the place of a closed standard descriptor.
  // The dry run's report has nowhere to go then.
  if (dos::OpenClosedStandardStreams() && options.check) {
    SayOnStandardError("cannot write the report to standard output: it is closed");
    return kStatusErrorTrap;
  }

  // An ending before the run: its line, and for --check --json a summary that says it.
  const auto end_early = [&options](int status, const std::string& error) {
    SayOnStandardError(error);
    if (options.check && options.json) ReportEndingWithoutSummary(status, error, {});
    return status;
  };

  // A root run in a board user's directory is that user's before it opens anything of the
  // board's, the DOSBox configuration of the drive map included.
  dos::BoardRights rights;
  std::string problem;
  if (!dos::TakeBoardRights(rights, problem)) return end_early(kStatusNoPermission, problem);

  // A broken drive map is told before anything is drawn.
  dos::DriveMap drives;
  std::vector<std::string> notes;
  try {
    if (!dos::ParseDriveMap(std::getenv("NATALGEN_DRIVES"), dos::HostDriveDefaults(), drives,
                            problem, &notes)) {
      return end_early(kStatusConfiguration, "NATALGEN_DRIVES: " + problem);
    }
  } catch (const dos::TextFileError& refusal) {
    return end_early(kStatusNoPermission, "NATALGEN_DRIVES: " + std::string(refusal.what()));
  }
  for (std::string& note : notes) {
    note = "NATALGEN_DRIVES: " + note;
    SayOnStandardError(note);
  }
  dos::UseDriveMap(drives);
  // The dry run draws nothing and waits for nothing: the console stays the detached one.
  if (!options.check) dos::InstallHostConsole();

  ProgramState s;
  s.Start.StartedAt = started;
  s.Start.Rights = rights;
  s.Check.CheckOnly = options.check;
  s.Check.ReportInUtf8 = options.check && dos::LocaleUsesUtf8();
  s.Check.ReportAsJson = options.json;
  s.Check.ShowChange = options.diff;
  s.Check.UserFilter = options.user;
  s.Config.CommandTail = MakeCommandTail(options.words);
  s.Config.CommandTailAsTyped = TypedCommandTail(options.words);
  s.Check.EarlyWarnings = notes;
  const int exit_status = RunNatalgen(s);
  ReportEndingWithoutSummary(s);
  if (!s.End.ListSummary.empty() && !s.End.ScreenOnStandardError) {
    SayOnStandardError(s.End.ListSummary);
  }
  return exit_status;
}

}  // namespace

int NatalgenMain(const std::vector<std::string>& arguments) {
  // Options are settled before any file is looked at, so that none of them can start a run.
  const Options options = ReadOptions(arguments);
  if (const std::optional<int> answered = AnswerRequest(options)) return *answered;
  return StartRun(options);
}

}  // namespace natalgen
