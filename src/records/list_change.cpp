#include "records/list_change.h"

#include <string_view>
#include <unordered_map>

#include "dos/text_file.h"
#include "screen/error_screens.h"

namespace natalgen {

namespace {

// The longest line a record can give: "B" and the date, the name, ", from ", the town and
// CR LF, where the name and the town are fields of the record.
std::int64_t LongestLine(const ProgramState& s) { return s.Access.RecordLength + 10 + 7 + 2; }

}  // namespace

ListChange CompareLists(const std::vector<std::string>& old_lines,
                        const std::vector<std::string>& new_lines) {
  std::unordered_map<std::string_view, std::int64_t> in_new;
  for (const std::string& line : new_lines) ++in_new[line];
  ListChange change;
  for (const std::string& line : old_lines) {
    const auto found = in_new.find(line);
    if (found != in_new.end() && found->second > 0) {
      --found->second;
      ++change.kept;
    } else {
      change.removed.push_back(line);
    }
  }
  std::unordered_map<std::string_view, std::int64_t> in_old;
  for (const std::string& line : old_lines) ++in_old[line];
  for (const std::string& line : new_lines) {
    const auto found = in_old.find(line);
    if (found != in_old.end() && found->second > 0) {
      --found->second;
    } else {
      change.added.push_back(line);
    }
  }
  return change;
}

bool ReadListThereNow(const ProgramState& s, std::vector<std::string>& lines, std::string& why) {
  lines.clear();
  if (s.Check.BirthdayDestination.way == dos::ListWay::kCreate) return true;
  std::int64_t slots = 0;
  for (const std::int64_t count : s.Check.RuleCounts) slots += count;
  try {
    dos::TextFile list;
    dos::OpenSmallTextFile(list, s.Config.OutputFilePath, NameWithHostPath(s.Config.OutputFilePath),
                           slots * LongestLine(s), "bytes a list of this user file");
    for (std::string line; list.ReadLine(line);) lines.push_back(line);
    list.Close();
  } catch (const dos::TextFileError& failure) {
    lines.clear();
    why = failure.what();
    return false;
  }
  return true;
}

bool ListThereNowHoldsLines(const ProgramState& s) {
  const dos::ListWay way = s.Check.BirthdayDestination.way;
  if (way == dos::ListWay::kCreate || way == dos::ListWay::kRefused) return false;
  try {
    dos::TextFile list;
    list.OpenForReading(s.Config.OutputFilePath);
    return list.IsRegularFile() && list.Size() > 0;
  } catch (const dos::TextFileError&) {
    return false;  // a list that cannot be read is told of as the run's outcome
  }
}

}  // namespace natalgen
