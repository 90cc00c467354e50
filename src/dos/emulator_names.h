#pragma once
// The short names a DOS emulator's host-directory drive shows (DOSBox 0.74's own rule): a
// host name that is no DOS name is seen as its first letters in capitals, "~" and a number
// ("Wildcat Users" as WILDCA~1), numbered in the host's listing order. A board set up
// inside the emulator names such files and directories by those aliases.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace natalgen::dos {

// The short name of each entry of a directory, given in the host's listing order (without
// "." and ".."), as the emulator makes them.
std::vector<std::string> EmulatorShortNames(const std::vector<std::string>& listing);

// A directory as the emulator sees it: the short name of each entry, and the entry it opens
// for a DOS name. Where two entries show one short name, it opens the one its halving
// search of the names, sorted with "." and "..", meets first (which moves with the number
// of entries); where a name differs only in case from an earlier one, the earlier one
// shows it plainly and is opened by it.
class EmulatorDirectory {
 public:
  EmulatorDirectory() = default;
  // The entries in the host's listing order, without "." and "..".
  explicit EmulatorDirectory(std::vector<std::string> listing);

  const std::vector<std::string>& Entries() const { return entries_; }
  const std::vector<std::string>& ShortNames() const { return short_names_; }

  // The entry the emulator opens for a component of a path as DOS made it; none when it
  // opens none.
  std::optional<std::string> EntryOf(std::string_view dos_name) const;

  // The short name the emulator shows an entry of that very spelling by; none when the
  // directory holds no such entry.
  std::optional<std::string> ShortNameOf(std::string_view entry) const;

 private:
  std::vector<std::string> entries_;
  std::vector<std::string> short_names_;
  static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);  // "." and ".."
  // The short names with "." and "..", sorted, each with its entry.
  std::vector<std::pair<std::string, std::size_t>> sorted_;
};

// Whether a DOS name component has the form of such an alias (a "~" in it).
bool LooksLikeShortAlias(std::string_view component);

}  // namespace natalgen::dos
