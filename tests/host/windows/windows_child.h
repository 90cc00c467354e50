#pragma once
// A program started as a child process under Windows, for the tests: its words quoted as
// the child's C library takes them apart, its environment, directory and standard handles
// given.

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace natalgen::testing {

struct WindowsChild {
  std::vector<std::wstring> words;  // words[0] is the program's path
  std::wstring command_line;        // taken as it stands when given (a raw line), else words quoted
  std::vector<std::wstring> environment;  // NAME=VALUE: all the program gets
  std::filesystem::path directory;
  // The handles the child gets as its standard input, output and error; the parent keeps
  // them.
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE error = INVALID_HANDLE_VALUE;
  DWORD flags = 0;  // added to CreateProcessW's (CREATE_SUSPENDED)
};

// Starts the child: its process and thread, or none (a test failure added) when it cannot
// be started.
PROCESS_INFORMATION StartChild(const WindowsChild& child);

// The words of a command line, each quoted as the C library of the child takes it apart.
std::wstring CommandLine(const std::vector<std::wstring>& words);

// A handle the child can have: the null device for reading, a new file for writing.
HANDLE NullInput();
HANDLE CreateOutput(const std::filesystem::path& path);

// Waits for the child's end, at most limit; one that is still running then is ended and
// the test fails. Its exit status, or -1; its handles are closed.
int WaitForChild(PROCESS_INFORMATION& process, DWORD limit_milliseconds);

}  // namespace natalgen::testing
