#include "records/user_search.h"

#include <string>
#include <string_view>

#include "dos/ascii_text.h"
#include "dos/cp437.h"
#include "records/check_facts.h"
#include "records/record_selection.h"

namespace natalgen {

namespace {

// The plain letter of each code page 437 byte from 0x80 to 0xA5, or 0 where the byte is
// no accented letter of one.
constexpr char kPlainLetterBytes[] = "CueaaaaceeeiiiAAE\0\0ooouuyOU\0\0\0\0\0aiounN";
constexpr std::string_view kPlainLetters(kPlainLetterBytes, sizeof kPlainLetterBytes - 1);
static_assert(kPlainLetters.size() == 0xA6 - 0x80);

// Small letters for capitals: ASCII, and in UTF-8 the code page 437 letters that have
// both forms. Other text stays.
std::string Folded(std::string_view text) {
  std::string folded(text);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    if (static_cast<unsigned char>(folded[i]) < 0x80) {
      folded[i] = dos::LowerAscii(folded[i]);
      continue;
    }
    for (const dos::Cp437CasePair pair : dos::kCp437CasePairs) {
      const std::string_view capital = dos::TerminalGlyph(pair.capital, true);
      if (folded.compare(i, capital.size(), capital) == 0) {
        folded.replace(i, capital.size(), dos::TerminalGlyph(pair.small, true));
        break;
      }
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
