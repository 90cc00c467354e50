// What every host does alike with a list that replaces TODAY.BIR: the lines are held and
// handed to the host in blocks, and a list is put in place only once all of them are out.
#include "dos/replacement_file.h"

#include "dos/text_file.h"

namespace natalgen::dos {

void ReplacementFile::Begin(const std::string& dos_path, const std::string& spelling) {
  Abandon();
  replaced_size_ = 0;
  BeginOnHost(dos_path, spelling);
}

void ReplacementFile::WriteLines(std::string_view lines) {
  pending_ += lines;
  if (pending_.size() >= kWriteBlock) WritePending();
}

std::string ReplacementFile::Commit() {
  // Every failure leaves the temporary file for Abandon, or the destructor, to remove.
  if (!IsOpen()) ThrowFileFailure(FileFailure::kOther, "write", host_path_, "it was never created");
  WritePending();
  CommitOnHost();
  return Abandon();  // only what the host still holds, and what is to be told, is left
}

std::string ReplacementFile::Abandon() {
  pending_.clear();
  return AbandonOnHost();
}

void ReplacementFile::WritePending() {
  WriteOnHost(pending_);
  pending_.clear();
}

std::string NoRoomForList(std::int64_t more, std::uint64_t free) {
  return "no room for the list (" + std::to_string(more) + " more bytes needed, " +
         std::to_string(free) + " free)";
}

}  // namespace natalgen::dos
