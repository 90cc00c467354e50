/*
 * Begin throws TextFileError for every name, and the other members defined here do nothing when
 * called.
 */
#include "dos/replacement_file.h"

#include "dos/text_file.h"

namespace natalgen::dos {

ReplacementFile::~ReplacementFile() = default;
void ReplacementFile::Begin(const std::string&) { throw TextFileError("not built yet"); }
void ReplacementFile::WriteLine(const std::string&) {}
void ReplacementFile::Commit() {}
void ReplacementFile::Abandon() {}

}  // namespace natalgen::dos
