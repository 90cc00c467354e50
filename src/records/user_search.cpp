#include "records/user_search.h"

#include <string>
#include <string_view>

#include "dos/ascii_text.h"
#include "records/check_facts.h"
#include "records/record_selection.h"

namespace natalgen {

namespace {

// The plain letter of each code page 437 byte from 0x80 to 0xA5, or 0 where the byte is
// no accented letter of one.
constexpr char kPlainLetterBytes[] = "CueaaaaceeeiiiAAE\0\0ooouuyOU\0\0\0\0\0aiounN";
constexpr std::string_view kPlainLetters(kPlainLetterBytes, sizeof kPlainLetterBytes - 1);
static_assert(kPlainLetters.size() == 0xA6 - 0x80);

// Small letters for capitals: ASCII, and the Latin-1 capitals U+00C0 to U+00DE (but the
// sign U+00D7) in UTF-8, which are the code page 437 capitals and more. Other text stays.
std::string Folded(std::string_view text) {
  std::string folded(text);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const auto byte = static_cast<unsigned char>(folded[i]);
    if (byte < 0x80) {
      folded[i] = dos::LowerAscii(folded[i]);
    } else if (byte == 0xC3 && i + 1 < folded.size()) {
      const auto next = static_cast<unsigned char>(folded[i + 1]);
      if (next >= 0x80 && next <= 0x9E && next != 0x97)
        folded[i + 1] = static_cast<char>(next + 0x20);
      ++i;
    }
  }
  return folded;
}

// The field as it is typed without accents: each accented letter as its plain one.
std::string Plain(std::string_view bytes, bool utf8) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const char plain =
        byte >= 0x80 && byte - 0x80u < kPlainLetters.size() ? kPlainLetters[byte - 0x80u] : '\0';
    text += plain != '\0' ? std::string(1, plain) : ScreenText(std::string_view(&c, 1), utf8);
  }
  return text;
}

bool Holds(std::string_view field, const std::string& wanted, bool utf8) {
  return Folded(ScreenText(field, utf8)).find(wanted) != std::string::npos ||
         Folded(Plain(field, utf8)).find(wanted) != std::string::npos;
}

}  // namespace

bool SlotIsLookedFor(const ProgramState& s) {
  if (s.Check.UserFilter.empty()) return true;
  const bool utf8 = s.Check.ReportInUtf8;
  const std::string wanted = Folded(s.Check.UserFilter);
  return Holds(StoredUserName(s), wanted, utf8) ||
         (s.Install.UserFileVersion >= 3 && Holds(StoredAlias(s), wanted, utf8));
}

}  // namespace natalgen
