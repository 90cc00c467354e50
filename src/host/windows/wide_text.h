#pragma once
// Texts between the board's code page 437 bytes, the UTF-16 that the Windows API takes and
// the UTF-8 that messages are written in.

#include <string>
#include <string_view>

namespace natalgen::host {

// Code page 437 bytes as UTF-16, as a DOS program's name reaches the file system.
std::wstring WideFromCp437(std::string_view bytes);
// UTF-16 as code page 437 bytes; a character the code page lacks becomes '?'.
std::string Cp437FromWide(std::wstring_view text);

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// Texts of the process's ANSI code page (the environment as getenv gives it).
std::wstring WideFromAnsi(std::string_view text);

}  // namespace natalgen::host
