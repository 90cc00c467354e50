#pragma once
// What a command-line argument that begins with "/" is on the host, in
// src/host/<host>/slash_argument.cpp: a host directory on POSIX; on Windows, which has no
// path of that form, "/?" asks for the help and any other is refused.

#include <string_view>

namespace natalgen::dos {

// True for the host's own switch that asks for the help, among the options.
bool IsHostHelpSwitch(std::string_view argument);

// Why a directory that begins with "/" is refused, saying how the host's directories are
// written; empty where such a directory is taken.
std::string_view SlashDirectoryRefusal();

}  // namespace natalgen::dos
