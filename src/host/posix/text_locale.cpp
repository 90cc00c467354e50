// The encoding of the POSIX host's text: the environment's locale.
#include "dos/text_locale.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

namespace natalgen::dos {

bool LocaleUsesUtf8() {
  locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (environment == static_cast<locale_t>(0)) return false;
  const char* codeset = nl_langinfo_l(CODESET, environment);
  const bool utf8 =
      codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
  freelocale(environment);
  return utf8;
}

bool MessagesInUtf8() { return LocaleUsesUtf8(); }

}  // namespace natalgen::dos
