#include "host/windows/directory_entries.h"

#include <windows.h>

#include "dos/name_matching.h"
#include "host/windows/wide_text.h"

namespace natalgen::dos {

namespace {

bool Found(const WIN32_FIND_DATAW& entry, const DosPattern& pattern, std::int16_t attributes) {
  const std::wstring_view name = entry.cFileName;
  if (name == L"." || name == L"..") return false;
  const DWORD bits = entry.dwFileAttributes;
  if ((bits & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & kDirectoryAttribute) == 0) {
    return false;
  }
  if ((bits & FILE_ATTRIBUTE_HIDDEN) != 0 && (attributes & kHiddenAttribute) == 0) return false;
  if ((bits & FILE_ATTRIBUTE_SYSTEM) != 0 && (attributes & kSystemAttribute) == 0) return false;
  // The file system also answers to a name's short 8.3 form, which a DOS program on this
  // board never sees: only the long name counts.
  return pattern.Matches(Cp437FromWide(name));
}

}  // namespace

std::int32_t CountMatchingEntries(const WindowsPath& directory, std::string_view pattern,
                                  std::int16_t attributes) {
  if (pattern.empty()) return 0;
  const DosPattern matcher(pattern);
  WindowsPath search = directory;
  // A plain name is looked up by itself, which costs one look however long the directory.
  search.components.push_back(matcher.HasWildcards() ? std::wstring(L"*") : WideFromCp437(pattern));
  WIN32_FIND_DATAW entry{};
  const HANDLE found = FindFirstFileW(ApiPath(search).c_str(), &entry);
  if (found == INVALID_HANDLE_VALUE) return 0;
  std::int32_t count = 0;
  do {
    if (Found(entry, matcher, attributes)) ++count;
  } while (FindNextFileW(found, &entry));
  FindClose(found);
  return count;
}

}  // namespace natalgen::dos
