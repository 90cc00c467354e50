#pragma once
// A text file that replaces another only when it is complete: lines go to a new temporary
// file beside the target, and the target is swapped for it in one step at the end. Until
// then, and whenever the writing is abandoned, the target stays byte for byte as it was.

#include <string>
#include <string_view>

namespace natalgen::dos {

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();  // abandons an unfinished file

  // Creates the temporary file in the directory of dosPath. Throws TextFileError
  // ("cannot create /srv/bbs/TODAY.BIR: No such file or directory"). spelling is the same
  // name as the user typed it, before capitals: a part that is not found is shown so.
  void Begin(const std::string& dosPath, const std::string& spelling = {});
  bool IsOpen() const { return fd_ >= 0; }

  // Writes whole lines, each already ended by CR LF. Throws TextFileError.
  void WriteLines(std::string_view lines);

  // Writes out what is held, flushes the file to disk, closes it and renames it over the
  // target. Throws TextFileError; the target is then untouched.
  void Commit();

  // Closes and removes the temporary file. Never throws.
  void Abandon();

 private:
  int fd_ = -1;
  std::string target_host_path_;
  std::string temporary_host_path_;
  std::string pending_;
};

}  // namespace natalgen::dos
