#pragma once
// A text file that takes the place of another only when it is complete. The lines go to a
// temporary file; at the end that file is put in place of the target in one step where
// the host can keep the target what it was so, and otherwise (on POSIX: a link leads to
// it, it has other names, its directory is not writable or append-only, or its owner or
// extended attributes could not be kept) copied into the target in place. Until then, and whenever
// the writing is abandoned, the target stays byte for byte as it was. Only a regular file, or no
// file, is ever replaced.
// A host owes the constructor, the destructor, IsOpen and the *OnHost members
// (src/host/<host>/replacement_file.cpp); replacement_file.cpp here defines the rest.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dos/lock_limit.h"

namespace natalgen::dos {

class ReplacementFile {
 public:
  // Lines are handed to the host, and a list written in place copied, in blocks of about
  // this size.
  static constexpr std::size_t kWriteBlock = 64 * 1024;

  ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();  // abandons an unfinished file

  // Finds the target that dos_path names and creates the temporary file. Throws
  // TextFileError (kCannotCreate: "cannot create /srv/bbs/TODAY.BIR: No such file or
  // directory"); nothing is changed then. spelling is the same name as the user typed it,
  // before capitals: a part that is not found is shown so.
  void Begin(const std::string& dos_path, const std::string& spelling = {});
  bool IsOpen() const;

  // Who is told when the host finds the target held by another program and waits for it.
  void WhenHeld(HeldNotice notice) { held_notice_ = std::move(notice); }

  // Writes whole lines, each already ended by CR LF. Throws TextFileError (kInputOutput).
  void WriteLines(std::string_view lines);

  // Writes out what is held, flushes it to disk and puts it in place of the target. Throws
  // TextFileError; the target is then untouched, unless writing it over in place failed
  // after the room for the list was reserved. Returns what standard error is to be told
  // although the list is in place (its directory could not be synced, a temporary file
  // could not be removed), or "".
  std::string Commit();

  // The host path of the target, once Begin has found it, for messages.
  const std::string& TargetPath() const { return host_path_; }

  // The size in bytes of the file the list takes the place of, as the run last found it
  // while placing the list (0 where there was none).
  std::int64_t ReplacedSize() const { return replaced_size_; }

  // Closes and removes the temporary file. Never throws: returns what standard error is to
  // be told (a temporary file that could not be removed), or "".
  std::string Abandon();

 private:
  void WritePending();
  // The host's side, in src/host/<host>/replacement_file.cpp: finding the target (setting
  // host_path_ as soon as it is found) and creating the temporary file, writing all of the
  // bytes to it (kInputOutput), flushing it and putting it in place, each throwing
  // TextFileError; and closing what is open and removing the temporary file, which never
  // throws and returns what standard error is to be told, or "".
  void BeginOnHost(const std::string& dos_path, const std::string& spelling);
  void WriteOnHost(std::string_view bytes);
  void CommitOnHost();
  std::string AbandonOnHost();

  // What the host holds while a list is built, defined by each host.
  struct HostState;
  std::unique_ptr<HostState> host_;
  std::string host_path_;           // the target's, for messages
  std::int64_t replaced_size_ = 0;  // set by the host as it finds and replaces the target
  std::string pending_;             // lines not yet handed to the host
  HeldNotice held_notice_;
};

// Why a list to be written in place does not fit where the host reserves no room and
// only the free room can be looked at: more bytes are needed and free are there.
std::string NoRoomForList(std::int64_t more, std::uint64_t free);

}  // namespace natalgen::dos
