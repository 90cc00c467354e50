#pragma once
// A small interactive shell for a child on a terminal, as the tests of job control need
// it: it runs the program as its job, in a process group of its own, in the foreground or
// the background; takes the terminal back when the job stops and reports it; and sends the
// job on in the foreground or the background when told.

namespace natalgen::testing {

struct JobShellOptions {
  bool job_in_background = false;
  bool stop_background_output = false;  // stty tostop
};

// In a child whose standard input is its controlling terminal. Forks the job and returns
// in it only, which goes on to the program; the shell itself writes the job's pid to
// `reports`, then 'S' at each stop, obeys 'f' (fg) and 'b' (bg) read from `commands`, and
// ends as the job ends, by the same signal or with the same status.
void RunJobShell(int commands, int reports, const JobShellOptions& options);

}  // namespace natalgen::testing
