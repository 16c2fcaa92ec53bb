#pragma once
// LocaleName.h: the one reading of a locale name, for everything that asks
// ICU about a locale (collation, date symbols, formats).

#include <string_view>
#include <unicode/locid.h>

namespace qmt_locale {

// The locale that a name means: a BCP 47 tag ("de-DE") or a POSIX name
// ("sv_SE"). Empty means the user's default locale (the one the environment
// names: LC_ALL, LC_MESSAGES or LANG). "C" and "POSIX", also with a code set
// ("C.UTF-8"), mean US English, and so does ICU's default for them: ICU's own
// POSIX locale orders letters by code point, capitals first, which is no
// user's order.
icu::Locale ResolveLocale(std::string_view name);

} // namespace qmt_locale
