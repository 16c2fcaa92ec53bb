#pragma once
// Locale-aware text comparison: the one place where texts are ordered the way
// a user of a locale expects them in a list (accents and letter case weigh
// less than base letters; language rules such as the Swedish "ä" after "z").

#include <string>
#include <string_view>

namespace qmt_collation {

// Compares two texts in the named locale, ignoring letter case. The locale is
// a BCP 47 tag or a POSIX name ("de-DE", "sv_SE"); null or empty means the
// user's default locale (the one the environment names: LC_ALL, LC_MESSAGES
// or LANG). "C" and "POSIX" mean US English (qmt_locale::ResolveLocale). A name the collation data does
// not know falls back to the root collation rules.
// Returns a negative number when `a` sorts first, 0 when the two are equal in
// this comparison, a positive number when `b` sorts first. Never throws; when
// no collator can be made the texts are compared by code unit, ignoring the
// case of ASCII letters.
int CompareIgnoreCase(const char16_t* localeName, std::u16string_view a, std::u16string_view b);

// The sort key of a text in the named locale, ignoring letter case: two keys
// compared as byte strings (std::string's own comparison) order exactly as
// CompareIgnoreCase orders their texts. For sorting long lists, where making
// each key once is much cheaper than comparing texts on every step. Never
// throws; without a collator the key orders like CompareIgnoreCase's fallback.
std::string GetSortKeyIgnoreCase(const char16_t* localeName, std::u16string_view text);

} // namespace qmt_collation
