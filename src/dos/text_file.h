#pragma once
// The program's own sequential text files (NATALGEN.CFG, NATALGEN.ERR), named by DOS
// paths. Unlike the DOS services these do not report through ECode: a failure throws
// TextFileError, which the error trap catches.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace natalgen::dos {

// What went wrong with a file, so that the exit status can tell a scheduler.
enum class FileFailure {
  kOther,         // for instance a file that cannot be opened
  kCannotCreate,  // the file cannot be created or replaced at its name
  kInputOutput,   // reading or writing failed part-way (disk full, file size limit)
};

// what() is the line for standard error, for example
// "cannot open /srv/bbs/NATALGEN.CFG: Is a directory".
class TextFileError : public std::runtime_error {
 public:
  explicit TextFileError(const std::string& what, FileFailure kind = FileFailure::kOther)
      : std::runtime_error(what), kind_(kind) {}
  FileFailure kind() const { return kind_; }

 private:
  FileFailure kind_;
};

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();  // closes without reporting

  void OpenForReading(const std::string& dos_path);
  // Creates the file when it does not exist.
  void OpenForAppending(const std::string& dos_path);
  bool IsOpen() const { return fd_ >= 0; }
  // What the open file is, as it was found when it was opened: a regular file, and its
  // size in bytes (0 for anything else).
  bool IsRegularFile() const { return regular_; }
  std::int64_t Size() const { return size_; }

  // Reads one line without its ending (CR LF or LF alone); false at the end of the file.
  // A Ctrl-Z byte ends the file.
  bool ReadLine(std::string& line);
  // Writes the line followed by CR LF.
  void WriteLine(const std::string& line);
  // Writes the lines, each followed by CR LF, in one write: other runs appending to the
  // same file never come between them.
  void WriteLines(const std::vector<std::string>& lines);
  void Close();

 private:
  void Open(const std::string& dos_path, int flags);
  void Fill();
  // The host's read: up to count bytes, 0 at the end of the file. Throws TextFileError.
  std::size_t ReadSome(char* bytes, std::size_t count);
  // The host's write of all the bytes, and its close of a descriptor no longer held.
  // Both throw TextFileError (kInputOutput).
  void WriteBytes(const std::string& bytes);
  void CloseDescriptor(int descriptor);

  int fd_ = -1;
  std::string host_path_;
  std::string buffer_;
  std::size_t next_ = 0;
  bool at_end_ = false;
  bool regular_ = false;
  std::int64_t size_ = 0;
};

}  // namespace natalgen::dos
