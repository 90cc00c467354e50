#include "host/windows/command_line.h"

#include <windows.h>

#include <utility>

#include "host/windows/wide_text.h"

namespace natalgen::host {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The program's name is quoted or not, and knows no backslash rule.
std::size_t AfterProgramName(std::wstring_view line) {
  if (!line.empty() && line.front() == L'"') {
    const std::size_t closing = line.find(L'"', 1);
    return closing == std::wstring_view::npos ? line.size() : closing + 1;
  }
  std::size_t at = 0;
  while (at < line.size() && !IsBlank(line[at])) ++at;
  return at;
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
  std::vector<std::wstring> words;
  std::size_t at = AfterProgramName(line);
  while (true) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) return words;
    std::wstring word;
    bool quoted = false;
    while (at < line.size() && (quoted || !IsBlank(line[at]))) {
      const wchar_t c = line[at];
      if (c == L'\\') {
        const std::size_t first = at;
        while (at < line.size() && line[at] == L'\\') ++at;
        const std::size_t backslashes = at - first;
        if (at == line.size() || line[at] != L'"') {
          word.append(backslashes, L'\\');
          continue;
        }
        // Pairs before a quote are one backslash each; the quote is decided below.
        word.append(backslashes / 2, L'\\');
        if (backslashes % 2 == 0) continue;
        ++at;
        // The odd one escapes the quote, but not inside quotes before a blank or the end:
        // there it is a directory's closing backslash, and the quote closes the quotes.
        const bool closes = quoted && (at == line.size() || IsBlank(line[at]));
        word += closes ? L'\\' : L'"';
        quoted = quoted && !closes;
      } else if (c == L'"') {
        ++at;
        // Inside quotes, a doubled quote is a quote, and the quotes end with it.
        if (quoted && at < line.size() && line[at] == L'"') {
          word += L'"';
          ++at;
          quoted = false;
        } else {
          quoted = !quoted;
        }
      } else {
        word += c;
        ++at;
      }
    }
    words.push_back(std::move(word));
  }
}

std::vector<std::string> DosArguments() {
  std::vector<std::string> arguments;
  for (const std::wstring& word : SplitCommandLine(GetCommandLineW())) {
    arguments.push_back(Cp437FromWide(word));
  }
  return arguments;
}

}  // namespace natalgen::host
