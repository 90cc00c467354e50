/*
 * Does the part of line-by-line text file access that is the same on each host, while the *OnHost
 * members, ReadSome and WriteBytes reach the file itself. ReadLine takes lines out of buffer_ from
 * next_ on and calls Fill for another chunk until at_end_ is set. Both open members call Close
 * first, which wipes the buffer, the marks and the read limit, so LimitReading has to follow the
 * open, as it does in OpenSmallTextFile.
 */
#include "dos/text_file.h"

#include "dos/held_files.h"

namespace natalgen::dos {

namespace {

constexpr char kEndOfFile = '\x1A';  // Ctrl-Z, where DOS editors end a text file
constexpr std::size_t kChunk = 4096;

}  // namespace

void ThrowFileFailure(FileFailure kind, std::string_view doing, std::string_view path,
                      std::string_view reason) {
  std::string what = "cannot ";
  what.append(doing).append(" ").append(path).append(": ").append(reason);
  throw TextFileError(what, kind);
}

void TextFile::OpenForReading(const std::string& dos_path) {
  Close();
  const bool free = WaitWhileHeld([&] {
    try {
      OpenOnHost(dos_path, false);
      return true;
    } catch (const TextFileError& failure) {
      // Only a held file is worth another try; a failure of another kind leaves the wait at once.
      if (failure.kind() != FileFailure::kHeld) throw;
      return false;
    }
  });
  if (!free) ThrowFileFailure(FileFailure::kHeld, "open", host_path_, HeldText());
  open_ = true;
}

void TextFile::OpenForAppending(const std::string& dos_path) {
  Close();
  OpenOnHost(dos_path, true);
  open_ = true;
}

bool TextFile::ReadLine(std::string& line) {
  if (!open_) ThrowFileFailure(FileFailure::kOther, "read", host_path_, "the file is not open");
  line.clear();
  bool read_any = false;
  for (;;) {
    if (next_ == buffer_.size()) {
      if (at_end_) break;
      Fill();
      continue;
    }
    read_any = true;
    std::size_t end = buffer_.find('\n', next_);
    line.append(buffer_, next_, (end == std::string::npos ? buffer_.size() : end) - next_);
    if (end == std::string::npos) {
      // The line goes on past this chunk, so its part is kept and the loop fetches more. A last
      // line without a line end still returns true, and the call after it false.
      next_ = buffer_.size();
      continue;
    }
    next_ = end + 1;
    break;
  }
  // Done on the joined line, so a CR that ends one chunk and an LF that begins the next still
  // count as one ending.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return read_any;
}

// One write for all the lines: lines of runs that append at the same moment never mix.
void TextFile::WriteLines(const std::vector<std::string>& lines) {
  if (!open_) ThrowFileFailure(FileFailure::kOther, "write", host_path_, "the file is not open");
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  WriteBytes(bytes);
}

void TextFile::LimitReading(std::int64_t largest, std::string refusal) {
  read_limit_ = largest;
  limit_refusal_ = std::move(refusal);
}

void TextFile::Close() {
  buffer_.clear();
  next_ = 0;
  at_end_ = false;
  regular_ = false;
  size_ = 0;
  bytes_read_ = 0;
  read_limit_ = -1;
  limit_refusal_.clear();
  if (!open_) return;
  // Cleared before CloseOnHost, which can throw, so that a second Close does not close the host's
  // file again.
  open_ = false;
  CloseOnHost();
}

void TextFile::Fill() {
  next_ = 0;
  buffer_.resize(kChunk);
  try {
    buffer_.resize(ReadSome(buffer_.data(), buffer_.size()));
  } catch (...) {
    buffer_.clear();
    throw;
  }
  // Counted before the Ctrl-Z cut, so bytes behind the mark in the same chunk count too. With a
  // limit of 100, 100 bytes pass and 101 throw.
  bytes_read_ += static_cast<std::int64_t>(buffer_.size());
  if (read_limit_ >= 0 && bytes_read_ > read_limit_) {
    buffer_.clear();
    throw TextFileError(limit_refusal_);
  }
  const std::size_t end_mark = buffer_.find(kEndOfFile);
  if (end_mark != std::string::npos) buffer_.resize(end_mark);
  at_end_ = buffer_.empty() || end_mark != std::string::npos;
}

void OpenSmallTextFile(TextFile& file, const std::string& dos_path, const std::string& shown,
                       std::int64_t largest, const std::string& what) {
  file.OpenForReading(dos_path);
  if (const std::string refusal = file.PlacesRefusal(shown); !refusal.empty()) {
    throw TextFileError(refusal, FileFailure::kNoPermission);
  }
  if (!file.IsRegularFile())
    throw TextFileError("cannot use " + shown + ": it is not a regular file");
  const std::string most = "more than the " + std::to_string(largest) + " " + what + " may have";
  if (file.Size() > largest) {
    throw TextFileError("cannot use " + shown + ": it is " + std::to_string(file.Size()) +
                        " bytes long, " + most);
  }
  file.LimitReading(largest, "cannot use " + shown + ": it grew while it was read, to " + most);
}

}  // namespace natalgen::dos
