// The encoding of the POSIX host's text: the environment's locale.
#include "dos/text_locale.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace natalgen::dos {

namespace {

bool LoadedLocaleUsesUtf8() {
  locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (environment == static_cast<locale_t>(0)) return false;
  const char* codeset = nl_langinfo_l(CODESET, environment);
  const bool utf8 =
      codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
  freelocale(environment);
  return utf8;
}

// The variables that choose the character type's locale, in one text.
std::string LocaleVariables() {
  std::string chosen;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    // Unset differs from set, and set to nothing.
    const char* value = std::getenv(name);
    chosen += value != nullptr ? '=' : '-';
    if (value != nullptr) chosen += value;
    chosen += '\0';
  }
  return chosen;
}

}  // namespace

bool LocaleUsesUtf8() {
  // Loading a locale reads its files: the answer is kept while the variables stay as they
  // were.
  static std::optional<std::pair<std::string, bool>> kept;
  std::string variables = LocaleVariables();
  if (!kept || kept->first != variables) kept.emplace(std::move(variables), LoadedLocaleUsesUtf8());
  return kept->second;
}

bool MessagesInUtf8() { return LocaleUsesUtf8(); }

}  // namespace natalgen::dos
