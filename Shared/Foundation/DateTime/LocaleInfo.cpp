/*
 * Looks up names, patterns and regional settings in ICU by Windows item numbers. The locale name
 * is resolved first and the number flag cleared; the item then falls into one of the blocks of
 * names or a single case of the switch. ICU's numbering and its day-half marker are converted to
 * the Windows forms on the way out, and a failed ICU call gives an empty string.
 */
#include "LocaleInfo.h"

#include "LocaleName.h"

#include <memory>
#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>

namespace qmt_locale_detail {
namespace {

// The length is passed because ICU's buffer need not end in a zero.
std::u16string ToU16(const icu::UnicodeString& text)
{
    return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

std::u16string Number(int value)
{
    return ToU16(icu::UnicodeString::fromUTF8(std::to_string(value)));
}

// One of the standalone names (the nominative forms shown on their own).
std::u16string SymbolName(const icu::Locale& locale, bool months, int index,
                          icu::DateFormatSymbols::DtWidthType width)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(locale, status);
    if (U_FAILURE(status))
        return {};
    int32_t count = 0;
    // The array belongs to symbols, so the name is copied out before that object goes. ICU's
    // weekday array leaves entry 0 unused and runs from Sunday at 1 to Saturday at 7.
    const icu::UnicodeString* names =
        months ? symbols.getMonths(count, icu::DateFormatSymbols::STANDALONE, width)
               : symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, width);
    if (!names || index < 0 || index >= count)
        return {};
    return ToU16(names[index]);
}

// ICU writes the day-half marker as 'a'; the callers expect the letters of
// the Windows patterns, where it is "tt".
std::u16string ToWindowsTimePattern(const icu::UnicodeString& pattern)
{
    std::u16string result;
    bool inMarker = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        // A run of markers becomes one "tt", so "h:mm a" and "h:mm aaa" both give "h:mm tt"; other
        // characters pass unchanged.
        if (c == u'a') {
            if (!inMarker)
                result += u"tt";
            inMarker = true;
            continue;
        }
        inMarker = false;
        result.push_back(c);
    }
    return result;
}

std::u16string Pattern(const icu::Locale& locale, bool date)
{
    std::unique_ptr<icu::DateFormat> format(
        date ? icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale)
             : icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
    // Only a SimpleDateFormat can give its pattern; the cast also yields null when no format was
    // created.
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple)
        return {};
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return date ? ToU16(pattern) : ToWindowsTimePattern(pattern);
}

} // namespace

std::u16string GetLocaleInfoFor(const std::string& localeName, LCTYPE item)
{
    const icu::Locale locale = qmt_locale::ResolveLocale(localeName);
    if (locale.isBogus())
        return {};
    // Cleared before the comparisons, or an item asked for as a number would match none of them.
    item &= ~LOCALE_RETURN_NUMBER;

    using Symbols = icu::DateFormatSymbols;
    // ICU counts weekdays from 1 Sunday; the items count from Monday.
    const auto weekdayIndex = [](LCTYPE offset) { return static_cast<int>((offset + 1) % 7 + 1); };
    // Monday, offset 0, maps to ICU's 2, and Sunday, offset 6, to 7 % 7 + 1 = 1.
    if (item >= LOCALE_SDAYNAME1 && item < LOCALE_SDAYNAME1 + 7)
        return SymbolName(locale, false, weekdayIndex(item - LOCALE_SDAYNAME1), Symbols::WIDE);
    if (item >= LOCALE_SABBREVDAYNAME1 && item < LOCALE_SABBREVDAYNAME1 + 7)
        return SymbolName(locale, false, weekdayIndex(item - LOCALE_SABBREVDAYNAME1), Symbols::ABBREVIATED);
    if (item >= LOCALE_SMONTHNAME1 && item < LOCALE_SMONTHNAME1 + 12)
        return SymbolName(locale, true, static_cast<int>(item - LOCALE_SMONTHNAME1), Symbols::WIDE);
    if (item >= LOCALE_SABBREVMONTHNAME1 && item < LOCALE_SABBREVMONTHNAME1 + 12)
        return SymbolName(locale, true, static_cast<int>(item - LOCALE_SABBREVMONTHNAME1),
                          Symbols::ABBREVIATED);

    UErrorCode status = U_ZERO_ERROR;
    switch (item) {
    case LOCALE_SDECIMAL: {
        icu::DecimalFormatSymbols symbols(locale, status);
        return U_SUCCESS(status)
                   ? ToU16(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol))
                   : std::u16string();
    }
    case LOCALE_S1159:
    case LOCALE_S2359: {
        Symbols symbols(locale, status);
        int32_t count = 0;
        // If the symbols could not be loaded, the pointer is null and the result empty; the array
        // holds the morning marker first.
        const icu::UnicodeString* markers = U_SUCCESS(status) ? symbols.getAmPmStrings(count) : nullptr;
        const int index = item == LOCALE_S1159 ? 0 : 1;
        return markers && index < count ? ToU16(markers[index]) : std::u16string();
    }
    case LOCALE_SSHORTDATE:
        return Pattern(locale, true);
    case LOCALE_STIMEFORMAT:
        return Pattern(locale, false);
    case LOCALE_IFIRSTDAYOFWEEK:
    case LOCALE_IFIRSTWEEKOFYEAR: {
        std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
        if (U_FAILURE(status) || !calendar)
            return {};
        if (item == LOCALE_IFIRSTDAYOFWEEK) {
            const UCalendarDaysOfWeek first = calendar->getFirstDayOfWeek(status);
            // ICU counts Sunday as 1 and Monday as 2, so Monday gives 0 and Sunday (1 - 2 + 7) % 7
            // = 6.
            return U_SUCCESS(status) ? Number((static_cast<int>(first) - UCAL_MONDAY + 7) % 7)
                                     : std::u16string();
        }
        const uint8_t minimalDays = calendar->getMinimalDaysInFirstWeek();
        // A first week that needs only 1 day is the week of 1 January, 7 days mean a full week,
        // and other values, such as the ISO rule's 4, give 2.
        return Number(minimalDays == 1 ? 0 : minimalDays == 7 ? 1 : 2);
    }
    case LOCALE_IMEASURE: {
        const UMeasurementSystem system = ulocdata_getMeasurementSystem(locale.getName(), &status);
        // Systems other than the US one give "0", the UK's mixed system included.
        return U_SUCCESS(status) ? Number(system == UMS_US ? 1 : 0) : std::u16string();
    }
    default:
        break;
    }
    return {};
}

} // namespace qmt_locale_detail

std::u16string GetDefaultLocaleInfo(LCTYPE item)
{
    return qmt_locale_detail::GetLocaleInfoFor(std::string(), item);
}
