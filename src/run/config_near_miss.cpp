#include "run/config_near_miss.h"

#include "dos/ascii_text.h"
#include "run/config_keys.h"
#include "run/near_words.h"

namespace natalgen {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Editors indent with tabs as often as with blanks; neither comes before a key.
std::size_t LeadingSpace(std::string_view text) {
  const std::size_t end = text.find_first_not_of(" \t");
  // Text of nothing but blanks counts in full, so cutting that many characters off leaves an empty
  // view.
  return end == std::string_view::npos ? text.size() : end;
}

bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // Only text is folded to capitals; word must already be in them.
    if (dos::UpperAscii(text[i]) != word[i]) return false;
  }
  return true;
}

std::string AppendReason(std::string reasons, const std::string& reason) {
  return reasons.empty() ? reason : reasons + "; " + reason;
}

// A key's line that is taken but cannot do what it seems to.
std::string TakenAdvice(std::string_view key, std::string_view value) {
  const std::string name(key);
  if (key == kKeyPath && value.empty()) {
    return "is ignored: " + name + " needs a drive and directory behind it";
  }
  if (key == kKeyAlias) {
    std::string upper(value);
    dos::ToUpperAscii(upper);
    // Either word counts anywhere in the value, as in ChooseAliasMode.
    if (upper.find("ONLY") == std::string::npos && upper.find("BOTH") == std::string::npos) {
      return "changes nothing: " + name + " takes ONLY or BOTH";
    }
  }
  return {};
}

// A word of letters in the first column right before "=", one slip from a key
// ("EXCLUED=TWIT"): what it would need, or nothing.
std::string MistypedKeyAdvice(std::string_view line) {
  std::size_t letters = 0;
  while (letters < line.size() && dos::IsAsciiLetter(line[letters])) ++letters;
  if (letters == 0 || letters == line.size() || line[letters] != '=') return {};
  std::string word(line.substr(0, letters));
  dos::ToUpperAscii(word);
  for (const ConfigKeyEntry& entry : kConfigKeys) {
    if (OneEditApart(word, entry.key.substr(0, entry.key.size() - 1))) {
      return "is not read as a setting: " + word + "= is no key (did you mean " +
             std::string(entry.key) + "?)";
    }
  }
  return {};
}

}  // namespace

ConfigNearMiss FindConfigNearMiss(std::string_view line) {
  ConfigNearMiss miss{line, {}};
  const bool mark = line.starts_with(kByteOrderMark);
  if (mark) miss.shown.remove_prefix(kByteOrderMark.size());
  const std::size_t indent = LeadingSpace(miss.shown);
  const std::string_view from_key = miss.shown.substr(indent);
  for (const ConfigKeyEntry& entry : kConfigKeys) {
    const std::string_view word = entry.key.substr(0, entry.key.size() - 1);
    if (!StartsWithWord(from_key, word)) continue;
    const std::string_view after_word = from_key.substr(word.size());
    const std::size_t gap = LeadingSpace(after_word);
    if (gap == after_word.size() || after_word[gap] != '=') continue;
    const std::string key(entry.key);
    std::string reasons;
    if (mark) {
      reasons = "a UTF-8 byte-order mark stands before " + key +
                " (save the file as plain text without one)";
    }
    if (indent > 0) reasons = AppendReason(reasons, key + " must begin the line");
    if (gap > 0) {
      reasons = AppendReason(reasons, key + " takes no blank before its \"=\"");
    }
    if (!reasons.empty()) {
      miss.advice = "is not read as a setting: " + reasons;
    } else {
      miss.advice = TakenAdvice(entry.key, after_word.substr(1));
    }
    return miss;
  }
  // Remarks begin with a blank or a ";", and never look like a mistyped key.
  if (!mark) miss.advice = MistypedKeyAdvice(miss.shown);
  return miss;
}

}  // namespace natalgen
