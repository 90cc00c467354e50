/*
 * Converts text between byte code pages and UTF-16 through the Windows conversion calls. The five
 * public functions only pick a code page; the two helpers do the work, each calling the API twice,
 * first to measure and then to fill.
 */
#include "host/windows/wide_text.h"

#include <windows.h>

namespace natalgen::host {

namespace {

constexpr UINT kDosCodePage = 437;

std::wstring Widened(UINT code_page, std::string_view bytes) {
  // The API treats a length of zero as an error, so empty text returns before the call.
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  // With an explicit length the count includes no terminating null, so the string is sized
  // exactly.
  const int count = MultiByteToWideChar(code_page, 0, bytes.data(), length, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), length, text.data(), count);
  return text;
}

std::string Narrowed(UINT code_page, std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // Code page 437 takes no best-fit stand-ins: a character it lacks must not turn into
  // the name of some other file.
  const DWORD flags = code_page == kDosCodePage ? WC_NO_BEST_FIT_CHARS : 0;
  // For UTF-8 the API requires this pointer to be null and fails otherwise.
  const char* fallback = code_page == kDosCodePage ? "?" : nullptr;
  const int count =
      WideCharToMultiByte(code_page, flags, text.data(), length, nullptr, 0, fallback, nullptr);
  std::string bytes(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(code_page, flags, text.data(), length, bytes.data(), count, fallback,
                      nullptr);
  return bytes;
}

}  // namespace

std::wstring WideFromCp437(std::string_view bytes) { return Widened(kDosCodePage, bytes); }
std::string Cp437FromWide(std::wstring_view text) { return Narrowed(kDosCodePage, text); }
std::wstring WideFromUtf8(std::string_view text) { return Widened(CP_UTF8, text); }
std::string Utf8FromWide(std::wstring_view text) { return Narrowed(CP_UTF8, text); }
std::wstring WideFromAnsi(std::string_view text) { return Widened(CP_ACP, text); }

}  // namespace natalgen::host
