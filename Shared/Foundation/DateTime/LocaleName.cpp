/*
 * Turns a locale name into an ICU locale by trying, in order, the empty name, the C and POSIX
 * names, a hyphenated language tag and ICU's own reading.
 */
#include "LocaleName.h"

#include <string>

namespace qmt_locale {
namespace {

bool MeansUsEnglish(std::string_view name)
{
    const std::string_view language = name.substr(0, name.find_first_of(".@"));
    return language == "C" || language == "POSIX";
}

} // namespace

icu::Locale ResolveLocale(std::string_view name)
{
    if (name.empty()) {
        const icu::Locale locale = icu::Locale::getDefault();
        return std::string_view(locale.getName()) == "en_US_POSIX" ? icu::Locale("en_US") : locale;
    }
    if (MeansUsEnglish(name))
        return icu::Locale("en_US");
    const std::string text(name);
    if (text.find('-') != std::string::npos) {
        // A hyphenated name that fails as a tag falls through to the plain constructor below.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale = icu::Locale::forLanguageTag(text, status);
        if (U_SUCCESS(status))
            return locale;
    }
    return icu::Locale(text.c_str());
}

} // namespace qmt_locale
