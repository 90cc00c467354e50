// The Windows directories behind the DOS name rules.
#include "dos/host_directory.h"

#include <windows.h>

#include "host/windows/host_errors.h"
#include "host/windows/wide_text.h"
#include "host/windows/windows_paths.h"

namespace natalgen::dos {

namespace {

std::wstring ApiPathOf(const HostPath& directory, std::string_view name) {
  host::WindowsPath path = host::WindowsPathOfHost(directory);
  path.components.push_back(host::WideFromUtf8(name));
  return host::ApiPath(path);
}

// Whether nothing at all answers to the path: its attributes tell that without the
// directory search a FindFirstFileW opens, many times dearer (under Wine most of all),
// and most names a run asks for (MAKEWILD.DAT along PATH) are not there.
bool Absent(const std::wstring& api_path) {
  if (GetFileAttributesW(api_path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

HostEntry EntryOf(const WIN32_FIND_DATAW& found) {
  const DWORD bits = found.dwFileAttributes;
  return HostEntry{host::Utf8FromWide(found.cFileName), (bits & FILE_ATTRIBUTE_DIRECTORY) != 0,
                   (bits & FILE_ATTRIBUTE_HIDDEN) != 0, (bits & FILE_ATTRIBUTE_SYSTEM) != 0};
}

std::optional<std::wstring> EnvironmentVariable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  value.resize(length);
  return value;
}

// A search path element as the absolute directory it names: relative ones from the
// current directory, a quoted one without its quotes.
std::optional<HostPath> ElementDirectory(std::wstring element) {
  if (element.size() >= 2 && element.front() == L'"' && element.back() == L'"') {
    element = element.substr(1, element.size() - 2);
  }
  const DWORD size = GetFullPathNameW(element.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(element.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  full.resize(length);
  std::optional<host::WindowsPath> path = host::ParseWindowsPath(full);
  if (!path) return std::nullopt;
  return host::HostPathOfWindows(*path);
}

ListingFailure& LastFailure() {
  static ListingFailure failure;
  return failure;
}

// A failed search that says the directory, or the one name asked for, is not there, or
// that there is nothing in it, found no entries; any other failure is told.
void NoteSearchFailure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return;
    default:
      LastFailure() = ListingFailure{host::DosErrorOf(error), host::ReasonOf(error)};
  }
}

}  // namespace

std::optional<HostPath> ParseAbsoluteHostPath(std::string_view text) {
  std::optional<host::WindowsPath> path = host::ParseWindowsPath(host::WideFromUtf8(text));
  if (!path) return std::nullopt;
  return host::HostPathOfWindows(*path);
}

std::string HostPathText(const HostPath& path) {
  return host::Utf8FromWide(host::JoinWindowsPath(host::WindowsPathOfHost(path)));
}

bool SameHostName(std::string_view a, std::string_view b) {
  const std::wstring wide_a = host::WideFromUtf8(a);
  const std::wstring wide_b = host::WideFromUtf8(b);
  return CompareStringOrdinal(wide_a.data(), static_cast<int>(wide_a.size()), wide_b.data(),
                              static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

std::string HostNameOfDosName(std::string_view dos_name) {
  return host::Utf8FromWide(host::WideFromCp437(dos_name));
}

std::string_view DosNameOfHostName(std::string_view host_name, std::string& storage) {
  storage = host::Cp437FromWide(host::WideFromUtf8(host_name));
  return storage;
}

std::optional<HostPath> CurrentHostDirectory() {
  std::optional<host::WindowsPath> current = host::CurrentWindowsDirectory();
  if (!current) return std::nullopt;
  return host::HostPathOfWindows(*current);
}

// Windows names a directory by its path: there are no links of the board's to follow.
std::optional<HostPath> FollowedHostPath(const HostPath& path) {
  if (GetFileAttributesW(host::ApiPath(host::WindowsPathOfHost(path)).c_str()) ==
      INVALID_FILE_ATTRIBUTES) {
    return std::nullopt;
  }
  return path;
}

std::optional<HostEntry> LookAtHostEntry(const HostPath& directory, std::string_view name) {
  if (name.find_first_of("?*") != std::string_view::npos) return std::nullopt;
  const std::wstring path = ApiPathOf(directory, name);
  if (Absent(path)) return std::nullopt;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  // The file system answers to any case, and to a long name's short form: only the
  // exact spelling is that entry.
  HostEntry entry = EntryOf(found);
  if (entry.name != name) return std::nullopt;
  return entry;
}

bool IsHostDirectory(const HostPath& directory, std::string_view name) {
  const DWORD bits = GetFileAttributesW(ApiPathOf(directory, name).c_str());
  return bits != INVALID_FILE_ATTRIBUTES && (bits & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

HostListing ListHostDirectory(const HostPath& directory, std::string_view only_name) {
  auto entries = std::make_shared<std::vector<HostEntry>>();
  LastFailure() = {};
  // A plain name is looked up by itself, which costs one look however long the directory.
  const bool one = !only_name.empty() && only_name.find_first_of("?*") == std::string_view::npos;
  const std::wstring pattern = ApiPathOf(directory, one ? only_name : std::string_view("*"));
  if (one && Absent(pattern)) return entries;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    NoteSearchFailure(GetLastError());
    return entries;
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") entries->push_back(EntryOf(found));
  } while (FindNextFileW(search, &found));
  NoteSearchFailure(GetLastError());
  FindClose(search);
  // Part of a listing is no listing: a name not in it may still be there.
  if (LastFailure().dos_error != 0) entries->clear();
  return entries;
}

ListingFailure LastListingFailure() { return LastFailure(); }

// Every listing is read when it is asked for: there is none to forget.
void ForgetHostListings() {}

// The directory's path as written. Its volume and file index would tell two spellings of
// one directory apart too, but Windows gives the volume only by asking it (under Wine a
// round trip to the mount manager, for every element of every path search), and all an
// identity spares is a second look at a directory the search path names twice: two
// spellings of one directory (another case, a short name, a junction) cost that look and
// give the same answer, while one spelling never names two directories.
std::string HostDirectoryIdentity(const HostPath& directory) {
  const std::wstring path = host::ApiPath(host::WindowsPathOfHost(directory));
  const DWORD bits = GetFileAttributesW(path.c_str());
  if (bits == INVALID_FILE_ATTRIBUTES || (bits & FILE_ATTRIBUTE_DIRECTORY) == 0) return {};
  return host::Utf8FromWide(path);
}

std::vector<SearchPathElement> HostSearchPath() {
  std::vector<SearchPathElement> elements;
  const std::optional<std::wstring> path = EnvironmentVariable(L"PATH");
  if (!path) return elements;
  for (std::wstring_view text : SearchPathElements(std::wstring_view(*path), L';')) {
    SearchPathElement element{ElementDirectory(std::wstring(text)), {}};
    element.rest.closing_separator = text.back() == L'\\' || text.back() == L'/';
    elements.push_back(std::move(element));
  }
  return elements;
}

}  // namespace natalgen::dos
