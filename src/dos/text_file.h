#pragma once
// The program's own sequential text files (NATALGEN.CFG, NATALGEN.ERR), named by DOS
// paths. Unlike the DOS services these do not report through ECode: a failure throws
// TextFileError, which the error trap catches.
// A host owes the constructor, the destructor and the *OnHost, ReadSome and WriteBytes
// members (src/host/<host>/text_file.cpp); text_file.cpp here defines the rest.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace natalgen::dos {

// What went wrong with a file, so that the exit status can tell a scheduler.
enum class FileFailure {
  kOther,         // for instance a file that cannot be opened
  kCannotCreate,  // the file cannot be created or replaced at its name
  kInputOutput,   // reading or writing failed part-way (disk full, file size limit)
  kHeld,          // another process holds the file (a lease, a sharing mode, a lock)
  kNoPermission,  // its owner may not say where a run started as root goes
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

// Throws the TextFileError "cannot <doing> <path>: <reason>" of that kind, for example
// "cannot write /srv/bbs/TODAY.BIR: No space left on device". reason is in the host's words
// for its error (strerror, ReasonOf) or says what was found.
[[noreturn]] void ThrowFileFailure(FileFailure kind, std::string_view doing, std::string_view path,
                                   std::string_view reason);

class TextFile {
 public:
  TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();  // closes without reporting

  // A file that another process holds is tried again for up to kListLockLimit.
  void OpenForReading(const std::string& dos_path);
  // Creates the file when it does not exist.
  void OpenForAppending(const std::string& dos_path);
  bool IsOpen() const { return open_; }
  // What the open file is, as it was found when it was opened: a regular file, and its
  // size in bytes (0 for anything else).
  bool IsRegularFile() const { return regular_; }
  std::int64_t Size() const { return size_; }
  // For a file that names places, shown so: "" where its owner may say where this run goes,
  // else the line that says why not ("cannot use SHOWN: it belongs to ...").
  std::string PlacesRefusal(const std::string& shown) const;

  // Reads one line without its ending (CR LF or LF alone); false at the end of the file.
  // A Ctrl-Z byte ends the file. Past the limit of LimitReading, throws its refusal.
  bool ReadLine(std::string& line);
  // From now on, a read that takes the bytes read since the open past `largest` throws
  // TextFileError(refusal): a file can grow after its size was looked at.
  void LimitReading(std::int64_t largest, std::string refusal);
  // Writes the lines, each followed by CR LF, in one write: other runs appending to the
  // same file never come between them.
  void WriteLines(const std::vector<std::string>& lines);
  void Close();

 private:
  void Fill();
  // The host's side, in src/host/<host>/text_file.cpp, each throwing TextFileError: opening
  // the regular file a DOS path names (setting host_path_, regular_ and size_), reading up
  // to count bytes (0 at the end of the file), writing all of the bytes (kInputOutput), and
  // closing (kInputOutput).
  void OpenOnHost(const std::string& dos_path, bool appending);
  std::size_t ReadSome(char* bytes, std::size_t count);
  void WriteBytes(const std::string& bytes);
  void CloseOnHost();

  // The host's open file, defined by each host.
  struct HostState;
  std::unique_ptr<HostState> host_;
  bool open_ = false;
  std::string host_path_;
  std::string buffer_;
  std::size_t next_ = 0;
  bool at_end_ = false;
  bool regular_ = false;
  std::int64_t size_ = 0;
  std::int64_t bytes_read_ = 0;
  std::int64_t read_limit_ = -1;  // none
  std::string limit_refusal_;
};

// Opens a small text file that names places for reading, one that a device or a pipe
// could not make read for ever and that cannot fill the memory: anything but a regular
// file, or a file longer than `largest` bytes when opened or while read, is refused with
// TextFileError, naming it as `shown` and saying what it is (`what`: "a configuration
// file"); so is one whose owner may not say where this run goes (kNoPermission).
void OpenSmallTextFile(TextFile& file, const std::string& dos_path, const std::string& shown,
                       std::int64_t largest, const std::string& what);

}  // namespace natalgen::dos
