#pragma once
// The DOS file, drive and directory queries, with their by-reference contracts.

#include <cstdint>
#include <string>

namespace natalgen::dos {

// Major version x 100 + minor; above 299 means the sharing open modes are there. Always
// 500 here: the design keeps the query, and the run sets ShareMode from it.
void DosVersionQuery(std::int16_t& DosVersion);

// Number of directory entries (files and directories) matching Spec (text and NUL),
// DOS wildcards allowed in the last component; 0 on any failure. In a directory that
// cannot be listed a plain name is still found by its spelling, or in capitals; where
// nothing is found, LastUnlistedDirectory (dos_names.h) names such a directory.
void FileFindCount(std::string& Spec, std::int32_t& FoundCount);

// Operation 1: writes the current directory of DriveNumber (0 = default drive) into the
// start of DirectoryBuffer, without drive and outer backslashes, followed by a NUL;
// DriveNumber comes back as the default drive (1 = A:).
void CurrentDir(std::int16_t& Operation, std::int16_t& DriveNumber, std::string& DirectoryBuffer,
                std::int16_t& ECode);

// Finds FileName (text and NUL) in the current directory, then along the search path.
// Found: the directory text and a NUL at the start of DirectoryBuffer, ECode 0.
// Not found: ECode 258, DirectoryBuffer unchanged; LastUnlistedDirectory then names the
// current directory when it could not be listed.
void PathSearch(std::string& FileName, std::int16_t& Attribute, std::string& DirectoryBuffer,
                std::int16_t& ECode);

}  // namespace natalgen::dos
