#include "dos/drive_map.h"

#include <string_view>

#include "dos/dos_path.h"

namespace natalgen::dos {

namespace {

constexpr int kDriveC = 2;
constexpr int kDriveZ = 25;

// Until a map is chosen, the services use the one an unset variable gives.
DriveMap DefaultDriveMap() {
  DriveMap map;
  map.directories[kDriveC] = "/";
  map.directories[kDriveZ] = "/";
  return map;
}

DriveMap& Active() {
  static DriveMap map = DefaultDriveMap();
  return map;
}

// What is wrong with one entry, or an empty text when it is sound.
std::string CheckEntry(std::string_view entry, const DriveMap& map, int& drive) {
  std::size_t equals = entry.find('=');
  if (entry.empty()) return "is empty";
  if (equals == std::string_view::npos) return "has no \"=\"";
  std::string_view letter = entry.substr(0, equals);
  std::string_view directory = entry.substr(equals + 1);
  char c = letter.size() == 1 ? static_cast<char>(letter.front() & ~0x20) : '\0';
  if (c < 'A' || c > 'Z') return "does not start with one drive letter";
  drive = c - 'A';
  if (directory.empty() || directory.front() != '/') return "needs an absolute directory";
  if (map.directories[drive]) return std::string("names drive ") + c + ": a second time";
  return {};
}

}  // namespace

bool ParseDriveMap(const char* value, DriveMap& map, std::string& error) {
  std::string_view entries = value ? value : "";
  if (entries.empty()) {
    map = DefaultDriveMap();
    return true;
  }
  map = DriveMap{};
  int number = 0;
  for (std::size_t begin = 0; begin <= entries.size();) {
    std::size_t end = entries.find(';', begin);
    if (end == std::string_view::npos) end = entries.size();
    std::string_view entry = entries.substr(begin, end - begin);
    ++number;
    int drive = -1;
    std::string problem = CheckEntry(entry, map, drive);
    if (!problem.empty()) {
      error = "entry " + std::to_string(number) + " \"" + std::string(entry) + "\" " + problem;
      map = DriveMap{};
      return false;
    }
    map.directories[drive] =
        JoinHostPath(ParseHostPath(entry.substr(entry.find('=') + 1)).components);
    begin = end + 1;
  }
  if (!map.directories[kDriveZ]) map.directories[kDriveZ] = "/";
  return true;
}

void UseDriveMap(const DriveMap& map) { Active() = map; }
const DriveMap& ActiveDriveMap() { return Active(); }

}  // namespace natalgen::dos
