// The job's own limit: the whole job done the fastest plain way this machine allows. It
// reads the user file in 64 KiB blocks, takes name, town, state and birthday from every
// listed record, builds the lines in one buffer, writes them to a temporary file beside
// the list, flushes it to disk, renames it into place and flushes the directory, so that
// the new list survives a crash as natalgen's does. natalgen cannot do less work.
// Usage: bench_limit FILE VERSION OUTPUT (VERSION 2 or 3).

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 64 * 1024;

struct Layout {
  std::size_t name, town, alternative_town, state, birthday, hidden;
  std::size_t longest_name, shortest_town, longest_town;
  bool version3;
};

constexpr Layout kLayout3{4, 228, 30, 259, 810, 812, 25, 2, 255, true};
constexpr Layout kLayout2{4, 42, 0, 0, 224, 256, 37, 3, 37, false};

unsigned ByteAt(const char* record, std::size_t offset) {
  return static_cast<unsigned char>(record[offset]);
}

// Full reads, so that a block ends on a record boundary unless the file ends.
std::size_t ReadFully(int fd, char* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, buffer + got, size - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// MM/DD/YY of a day count since 31 December 1899, as the program decodes it (two digits each).
bool DecodeDays(std::int64_t days, char* out) {
  if (days < 1 || days > 65535) return false;
  std::int64_t year = days / 365;
  std::int64_t day = days - 365 * year - (year >= 1 ? (year - 1) / 4 : -1);
  if (day < 1) {
    day += 365;
    --year;
    if (year % 4 == 0) ++day;
  }
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  for (; month < 11; ++month) {
    const int month_length = kLengths[month] + (month == 1 && leap ? 1 : 0);
    if (day <= month_length) break;
    day -= month_length;
  }
  const int values[3] = {month + 1, static_cast<int>(day), static_cast<int>(year % 100)};
  for (int i = 0; i < 3; ++i) {
    out[2 * i] = static_cast<char>('0' + values[i] / 10 % 10);
    out[2 * i + 1] = static_cast<char>('0' + values[i] % 10);
  }
  return true;
}

void AppendLine(const Layout& layout, const char* record, std::string& out) {
  if (std::memcmp(record, "\0\0\0\0", 4) != 0) return;
  if (layout.version3 ? (ByteAt(record, layout.hidden) & 8) != 0
                      : ByteAt(record, layout.hidden) != 0)
    return;
  const unsigned name = ByteAt(record, layout.name);
  if (name < 1 || name > layout.longest_name) return;
  std::size_t town = layout.town;
  unsigned town_length = ByteAt(record, town);
  if (town_length < layout.shortest_town) {
    if (!layout.version3) return;
    town = layout.alternative_town;
    town_length = ByteAt(record, town);
    if (town_length < 3 || town_length > 30) return;
  }
  if (town_length > layout.longest_town) return;
  std::int64_t days;
  if (layout.version3) {
    days = ByteAt(record, layout.birthday) | ByteAt(record, layout.birthday + 1) << 8;
    if (days == 0xFFFF) return;
    days += 1;
  } else {
    std::int32_t value;
    std::memcpy(&value, record + layout.birthday, 4);
    if (value == -1) return;
    days = static_cast<std::int64_t>(value) - 109572;
  }
  char date[6] = {'0', '0', '0', '0', '0', '0'};
  DecodeDays(days, date);
  const char head[10] = {'B', date[0], date[1], date[2], date[3], '1', '9', date[4], date[5], ' '};
  out.append(head, sizeof head);
  out.append(record + layout.name + 1, name);
  out.append(", from ");
  out.append(record + town + 1, town_length);
  if (layout.version3 && ByteAt(record, layout.state) == 2) {
    out.append(", ");
    out.append(record + layout.state + 1, 2);
  }
  out.append("\r\n");
}

bool WriteAll(int fd, std::string& out) {
  for (std::size_t done = 0; done < out.size();) {
    const ssize_t n = write(fd, out.data() + done, out.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  out.clear();
  return true;
}

bool SyncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_limit FILE VERSION OUTPUT\n");
    return 2;
  }
  const int in = open(argv[1], O_RDONLY);
  if (in < 0) {
    std::perror(argv[1]);
    return 1;
  }
  const bool version3 = std::strcmp(argv[2], "3") == 0;
  const Layout& layout = version3 ? kLayout3 : kLayout2;
  std::vector<char> block(kBlock + 1024 * 32);
  std::size_t length = 258;
  if (version3) {
    if (ReadFully(in, block.data(), 16) < 14) return 1;
    length = ByteAt(block.data(), 12) | ByteAt(block.data(), 13) << 8;
    if (length <= layout.hidden || lseek(in, 0, SEEK_SET) != 0) return 1;
  }
  // A block of whole records, about 64 KiB.
  const std::size_t records_per_block = length >= kBlock ? 1 : kBlock / length;
  block.resize(records_per_block * length);

  std::string temporary = std::string(argv[3]) + ".XXXXXX";
  const int out_fd = mkstemp(temporary.data());
  if (out_fd < 0) {
    std::perror(argv[3]);
    return 1;
  }
  std::string out;
  out.reserve(kBlock + 512);
  bool header = true;
  long records = 0;
  for (;;) {
    const std::size_t got = ReadFully(in, block.data(), block.size());
    const std::size_t whole = got / length;
    for (std::size_t k = header ? 1 : 0; k < whole; ++k) {
      AppendLine(layout, block.data() + k * length, out);
      ++records;
      if (out.size() >= kBlock && !WriteAll(out_fd, out)) return 1;
    }
    header = false;
    if (got < block.size()) break;
  }
  if (!WriteAll(out_fd, out) || fsync(out_fd) != 0 || close(out_fd) != 0 ||
      rename(temporary.c_str(), argv[3]) != 0 || !SyncDirectoryOf(argv[3])) {
    std::perror(argv[3]);
    return 1;
  }
  close(in);
  return records > 0 ? 0 : 1;
}
