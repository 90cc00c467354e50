#include "dos/dosbox_mounts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "dos/ascii_text.h"
#include "dos/host_directory.h"
#include "dos/text_file.h"

namespace natalgen::dos {

namespace {

// A real configuration is about 12 KiB; anything far larger is not one.
constexpr std::int64_t kLargestConfFile = 1024 * 1024;
constexpr std::size_t kDriveZ = 25;

// The sections DOSBox 0.74 knows. A header naming any other leaves the section before it
// going on, as DOSBox reads it.
constexpr std::array<std::string_view, 14> kSections = {
    "sdl", "dosbox",  "render",   "cpu",    "mixer", "midi", "sblaster",
    "gus", "speaker", "joystick", "serial", "dos",   "ipx",  "autoexec"};

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
  return lower;
}

std::string_view Trimmed(std::string_view text, std::string_view blanks) {
  const std::size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(blanks) + 1 - begin);
}

// The words of a command tail as DOSBox's programs take them: only blanks separate, and a
// word that begins with a quote runs to the next quote (or the end), without the quotes.
std::vector<std::string> Words(std::string_view tail) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < tail.size()) {
    if (tail[at] == ' ') {
      ++at;
    } else if (tail[at] == '"') {
      const std::size_t end = std::min(tail.find('"', at + 1), tail.size());
      words.emplace_back(tail.substr(at + 1, end - at - 1));
      at = end + 1;
    } else {
      const std::size_t end = std::min(tail.find(' ', at), tail.size());
      words.emplace_back(tail.substr(at, end - at));
      at = end;
    }
  }
  return words;
}

// The first word that is the option (in any case) with a word behind it, as mount looks
// for its options; taken out of the words with its value when remove is set.
std::optional<std::string> Option(std::vector<std::string>& words, std::string_view option,
                                  bool remove) {
  const auto found = std::find_if(words.begin(), words.end(),
                                  [&](const std::string& word) { return Lower(word) == option; });
  if (found == words.end() || found + 1 == words.end()) return std::nullopt;
  std::string value = *(found + 1);
  if (remove) words.erase(found, found + 2);
  return value;
}

// The command word of a shell line, as the shell ends it, in small letters and without
// the ".com" or the Z: (Z:\) where DOSBox keeps its own programs.
std::string CommandOf(std::string_view line, std::string_view& tail) {
  const std::size_t end = std::min(line.find_first_of(" \t/="), line.size());
  tail = line.substr(end);
  std::string command = Lower(line.substr(0, end));
  if (command.starts_with("z:\\")) {
    command.erase(0, 3);
  } else if (command.starts_with("z:")) {
    command.erase(0, 2);
  }
  if (command.ends_with(".com")) command.resize(command.size() - 4);
  return command;
}

// A shell line without its redirections, as the shell takes them out before it runs the
// command (">nul" and "< in" wherever they stand, each with the word behind it), and
// without what a pipe hands on.
std::string WithoutRedirections(std::string_view line) {
  std::string kept;
  bool quoted = false;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '|') break;
    if (quoted || (c != '>' && c != '<')) {
      kept += c;
      continue;
    }
    while (at + 1 < line.size() && (line[at + 1] == '>' || line[at + 1] == ' ')) ++at;
    while (at + 1 < line.size() && line[at + 1] != ' ' && line[at + 1] != '>' &&
           line[at + 1] != '<' && line[at + 1] != '|') {
      ++at;
    }
  }
  return kept;
}

class Reader {
 public:
  Reader(std::string_view conf_path, std::string directory, DosboxMounts& mounts)
      : conf_path_(conf_path), directory_(std::move(directory)), mounts_(mounts) {
    mounted_[kDriveZ] = true;  // DOSBox's own drive
  }

  // False with error set when a mount line names a directory the map cannot take.
  bool ConfigLine(std::string_view raw, std::string& error) {
    ++number_;
    const std::string_view line = Trimmed(raw, " \r\t\f\n");
    if (line.empty() || line.front() == '%' || line.front() == '#') return true;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close == std::string_view::npos) return true;
      const std::string name = Lower(line.substr(1, close - 1));
      if (std::find(kSections.begin(), kSections.end(), name) != kSections.end()) {
        in_autoexec_ = name == "autoexec";
      }
      return true;
    }
    if (!in_autoexec_ || exited_) return true;
    return ShellLine(line, error);
  }

  bool MountedAny() const {
    return std::any_of(mounts_.drives.directories.begin(), mounts_.drives.directories.end(),
                       [](const std::optional<std::string>& d) { return d.has_value(); });
  }

 private:
  bool ShellLine(std::string_view raw, std::string& error) {
    line_ = raw;
    if (raw.front() == '@') raw = Trimmed(raw.substr(1), " \t");
    // What a redirection or a pipe adds is no part of the command's own words.
    const std::string line = WithoutRedirections(raw);
    std::string_view tail;
    const std::string command = CommandOf(line, tail);
    if (command == "exit") exited_ = true;
    if (command == "imgmount") Note("mounts a disk image");
    // The reader follows no jump, test, call or variable: the drives after such a line
    // may be other than DOSBox's, which the mounts after it are told with.
    const std::size_t percent = line.find('%');
    if (command == "goto" || command == "if" || command == "call" ||
        (percent != std::string::npos && line.find('%', percent + 1) != std::string::npos)) {
      unfollowed_.push_back(Where() + " is a line natalgen does not follow (" +
                            (command == "goto" || command == "if" || command == "call"
                                 ? "\"" + command + "\""
                                 : std::string("a %VARIABLE%")) +
                            "): the drives may differ from DOSBox's");
    }
    if (command != "mount") return true;
    mounts_.notes.insert(mounts_.notes.end(), unfollowed_.begin(), unfollowed_.end());
    unfollowed_.clear();
    return Mount(Words(tail), error);
  }

  // The words of a mount line, in the order DOSBox 0.74's mount looks at them.
  bool Mount(std::vector<std::string> words, std::string& error) {
    if (words.empty()) return true;  // lists the drives
    if (const std::optional<std::string> drive = Option(words, "-u", false)) {
      const char letter = drive->empty() ? '\0' : static_cast<char>(drive->front() & ~0x20);
      if (letter >= 'A' && letter < 'Z') {
        mounted_[static_cast<std::size_t>(letter - 'A')] = false;
        mounts_.drives.directories[static_cast<std::size_t>(letter - 'A')].reset();
      }
      return true;
    }
    // Moves DOSBox's own drive, or lists the CD-ROM drives.
    if (Option(words, "-z", false) ||
        std::any_of(words.begin(), words.end(),
                    [](const std::string& w) { return Lower(w) == "-cd"; })) {
      return true;
    }
    const std::string type = Option(words, "-t", true).value_or("dir");
    Option(words, "-freesize", true);
    Option(words, "-size", true);
    const std::string letter = words.empty() ? std::string() : words[0];
    const char c = letter.empty() ? '\0' : static_cast<char>(letter.front() & ~0x20);
    if ((type != "dir" && type != "cdrom" && type != "floppy") || letter.size() > 2 ||
        (letter.size() == 2 && letter[1] != ':') || c < 'A' || c > 'Z' || words.size() < 2 ||
        words[1].empty()) {
      return Note("is a mount DOSBox refuses");
    }
    std::string directory = HostDirectoryFrom(directory_, WithHome(words[1]));
    if (directory.empty()) {
      error = Where() + " needs an absolute directory";
      return false;
    }
    // DOSBox mounts only a directory that is there, and then of any type; a letter it
    // refused stays free for a later line.
    if (!IsExistingDirectory(directory)) {
      return Note("is a mount DOSBox refuses (" + directory + " is no directory)");
    }
    const auto drive = static_cast<std::size_t>(c - 'A');
    if (mounted_[drive]) return Note(std::string("mounts drive ") + c + ":, mounted already");
    mounted_[drive] = true;
    if (type == "cdrom") return Note("mounts a CD-ROM drive");
    if (type == "floppy") return Note("mounts a floppy drive");
    mounts_.drives.directories[drive] = std::move(directory);
    return true;
  }

  static bool IsExistingDirectory(const std::string& directory) {
    std::optional<HostPath> path = ParseAbsoluteHostPath(directory);
    if (!path) return false;
    if (path->components.empty()) return true;
    const std::string name = path->components.back();
    path->components.pop_back();
    return IsHostDirectory(*path, name);
  }

  // "~" and "~/DIR" are below the running user's home, "~NAME/DIR" below NAME's, where the
  // host knows them; anything else stays as it is.
  static std::string WithHome(const std::string& directory) {
    if (!directory.starts_with('~')) return directory;
    const std::size_t end = std::min(directory.find('/'), directory.size());
    const std::optional<std::string> home = HostHomeDirectory(directory.substr(1, end - 1));
    return home ? *home + directory.substr(end) : directory;
  }

  std::string Where() const {
    return conf_path_ + ", line " + std::to_string(number_) + ": \"" + line_ + "\"";
  }

  bool Note(const std::string& why) {
    mounts_.notes.push_back(Where() + " " + why + "; ignored");
    return true;
  }

  std::string conf_path_;
  std::string directory_;
  DosboxMounts& mounts_;
  std::array<bool, 26> mounted_{};
  std::vector<std::string> unfollowed_;  // lines not followed since the last mount
  bool in_autoexec_ = false;
  bool exited_ = false;
  int number_ = 0;
  std::string line_;
};

// The one map under which the file is opened: its directory as drive C:, so that the file
// is reached under the rule for links, whatever form the host's paths have.
class FileDriveMap {
 public:
  explicit FileDriveMap(std::string directory) : previous_(ActiveDriveMap()) {
    DriveMap own;
    own.directories[2] = std::move(directory);
    UseDriveMap(own);
  }
  ~FileDriveMap() { UseDriveMap(previous_); }
  FileDriveMap(const FileDriveMap&) = delete;
  FileDriveMap& operator=(const FileDriveMap&) = delete;

 private:
  DriveMap previous_;
};

}  // namespace

bool ReadDosboxMounts(std::string_view conf_path, DosboxMounts& mounts, std::string& error) {
  std::optional<HostPath> path = ParseAbsoluteHostPath(conf_path);
  if (!path || path->components.empty()) {
    error = "cannot open " + std::string(conf_path) + ": it names no file";
    return false;
  }
  std::string spelled;
  const std::string name(DosNameOfHostName(path->components.back(), spelled));
  path->components.pop_back();
  const std::string directory = HostPathText(*path);
  mounts = DosboxMounts{};
  Reader reader(conf_path, directory, mounts);
  try {
    const FileDriveMap drive_map(directory);
    TextFile file;
    OpenSmallTextFile(file, "C:\\" + name, std::string(conf_path), kLargestConfFile,
                      "a DOSBox configuration");
    std::string line;
    while (file.ReadLine(line)) {
      if (!reader.ConfigLine(line, error)) return false;
    }
    file.Close();
  } catch (const TextFileError& failure) {
    if (failure.kind() == FileFailure::kNoPermission) throw;
    error = failure.what();
    return false;
  }
  if (!reader.MountedAny()) {
    error = std::string(conf_path) + " holds no mount line for a directory in its [autoexec]";
    return false;
  }
  return true;
}

}  // namespace natalgen::dos
