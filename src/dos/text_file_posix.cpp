/*
 * Opening a text file for reading or appending throws TextFileError; ReadLine reports no line, and
 * writing and closing do nothing.
 */
#include "dos/text_file.h"

namespace natalgen::dos {

TextFile::~TextFile() = default;
void TextFile::OpenForReading(const std::string&) { throw TextFileError("text files are not built yet"); }
void TextFile::OpenForAppending(const std::string&) { throw TextFileError("text files are not built yet"); }
bool TextFile::ReadLine(std::string&) { return false; }
void TextFile::WriteLine(const std::string&) {}
void TextFile::Close() {}
void TextFile::Fill() {}

}  // namespace natalgen::dos
