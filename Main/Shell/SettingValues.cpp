/*
 * Converts between the text of a setting and its typed value, without keeping state between calls.
 * Each reader accepts several spellings and falls back to a fixed value, while each writer
 * produces one form that the matching reader understands. Number parsing goes through ASCII digits
 * and the "C" locale, so a stored file reads the same for every user. Colours keep red in the
 * lowest byte in both directions.
 */
#include "SettingValues.h"

#include "DayNumber.h"

#include <QChar>
#include <QString>
#include <QtText.h>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <stdlib.h>

namespace setting_values {

bool IsSpace(char16_t c)
{
    return QChar(c).isSpace();
}

// The result is a view into the caller's text and lives no longer than that text.
std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

namespace {

// Only the first text is folded, so the second must already be in lower case.
bool EqualsIgnoringAsciiCase(std::u16string_view text, std::u16string_view lowerCase)
{
    if (text.size() != lowerCase.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

// Limited to ASCII digits, so that subtracting u'0' gives 0 to 9 for whatever passes.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int HexDigit(char16_t c)
{
    if (IsDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

std::u16string FromAscii(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

// Unsigned decimal runs of the text, in order, each saturated at the largest
// value of 64 bits.
std::vector<std::uint64_t> NumberRuns(std::u16string_view text, std::vector<std::size_t>* lengths = nullptr)
{
    std::vector<std::uint64_t> runs;
    for (std::size_t i = 0; i < text.size();) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        std::uint64_t number = 0;
        const std::size_t start = i;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            const unsigned digit = text[i] - u'0';
            // The test comes before the multiplication, so nothing wraps. After
            // 1844674407370955161 a digit 5 still fits exactly, while a 6 saturates. A saturated
            // number stays saturated for the rest of its run.
            number = number > (std::numeric_limits<std::uint64_t>::max() - digit) / 10
                         ? std::numeric_limits<std::uint64_t>::max()
                         : number * 10 + digit;
        }
        runs.push_back(number);
        if (lengths)
            lengths->push_back(i - start);
    }
    return runs;
}

} // namespace

bool ReadBool(std::u16string_view value)
{
    const std::u16string_view text = Trim(value);
    if (text.empty() || text == u"0")
        return false;
    for (const std::u16string_view word : {u"off", u"false", u"no", u"n"}) {
        if (EqualsIgnoringAsciiCase(text, word))
            return false;
    }
    return true;
}

std::int32_t ReadInt(std::u16string_view value)
{
    std::size_t i = 0;
    while (i < value.size() && IsSpace(value[i]))
        ++i;
    bool negative = false;
    // Takes one sign at most: " +12abc" gives 12, but "+-5" finds no digit after the sign and
    // gives 0.
    if (i < value.size() && (value[i] == u'+' || value[i] == u'-'))
        negative = value[i++] == u'-';
    // One above the largest positive value, because the negative range reaches one further:
    // "-99999999999" stops at 2147483648 and gives -2147483648, while the same digits without the
    // sign end at 2147483647.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    // Capping at each digit keeps the product far inside 64 bits however long the text is.
    for (; i < value.size() && IsDigit(value[i]); ++i)
        magnitude = std::min(limit, magnitude * 10 + (value[i] - u'0'));
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(result);
}

double ReadDouble(std::u16string_view value)
{
    std::u16string text(value);
    // "1,5" reads as 1.5. Earlier commas stay and end the number: "1,234,5" becomes "1,234.5" and
    // reads as 1.
    if (const auto comma = text.rfind(u','); comma != std::u16string::npos)
        text[comma] = u'.';

    std::size_t i = 0;
    // Skips Unicode spaces as well, which strtod_l would not accept in the "C" locale.
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    std::string ascii;
    // Stops at the first character outside ASCII, so the narrowing cast loses nothing.
    for (; i < text.size() && text[i] > 0 && text[i] < 0x80; ++i)
        ascii.push_back(static_cast<char>(text[i]));
    // The "C" locale, not the user's: a decimal comma of the user's locale
    // must not change how stored values read.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(ascii.c_str(), nullptr, cLocale);
}

int ReadDate(std::u16string_view value)
{
    // With a point the order is day, month, year; otherwise year, month, day.
    // A blank text (EmptyDayNumber) holds no date.
    const bool dayFirst = value.find(u'.') != std::u16string_view::npos;
    const DayNumber day = ParseDate(value, dayFirst ? u"d.m.Y" : u"Y-m-d");
    // Folds "no date" into 0, the one value that CSetting::GetDate tests before it falls back to
    // today.
    return day == EmptyDayNumber ? 0 : static_cast<int>(day);
}

int Today()
{
    return static_cast<int>(GetToday());
}

COLORREF ReadColor(std::u16string_view value)
{
    const std::u16string_view text = Trim(value);
    // Stays true for an empty text, which then has no number run and gives 0.
    bool digitsOnly = true;
    for (const char16_t c : text)
        digitsOnly = digitsOnly && IsDigit(c);
    if (digitsOnly) {
        const std::vector<std::uint64_t> numbers = NumberRuns(text);
        // Keeps the low 32 bits of the number. As red is the lowest byte, "255" is pure red.
        return numbers.empty() ? 0 : static_cast<COLORREF>(numbers[0]);
    }
    if (text.size() == 7 && text[0] == u'#') {
        COLORREF color = 0;
        // The first pair goes to the lowest byte: "#FF8000" gives 0x0080FF. A pair with a
        // character that is not hexadecimal counts as 0 and leaves the other two intact.
        for (int pair = 0; pair < 3; ++pair) {
            const int high = HexDigit(text[1 + 2 * pair]);
            const int low = HexDigit(text[2 + 2 * pair]);
            const COLORREF component = high < 0 || low < 0 ? 0 : static_cast<COLORREF>(high * 16 + low);
            color |= component << (8 * pair);
        }
        return color;
    }
    const std::vector<std::uint64_t> numbers = NumberRuns(text);
    COLORREF color = 0;
    // "255, 128, 0" gives 0x0080FF, and 300 is reduced to 44. A text such as "#FFF" also arrives
    // here, has no decimal digits and gives black.
    for (std::size_t i = 0; i < 3 && i < numbers.size(); ++i)
        color |= static_cast<COLORREF>(numbers[i] & 0xFF) << (8 * i);
    return color;
}

std::u16string WriteDouble(double value)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, so the conversion cannot run out of room.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return FromAscii(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

std::u16string WriteInt(std::int32_t value)
{
    return FromAscii(std::to_string(value));
}

std::u16string WriteDate(int day)
{
    if (day == 0)
        return u"<invalid>";
    // Only years 1 to 9999 have an eight-digit form.
    constexpr int FirstDayOfYearOne = 1721426;
    // Turns away negative numbers too, before the cast to DayNumber below.
    if (day < FirstDayOfYearOne)
        return {};
    std::uint32_t month = 0, dayOfMonth = 0, year = 0;
    DayNumberToDate(static_cast<DayNumber>(day), month, dayOfMonth, year);
    if (year > 9999)
        return {};
    // Eight digits in one piece are a form that ReadDate takes as a full date, so the value
    // survives being stored.
    return FormatDate(static_cast<DayNumber>(day), u"Ymd");
}

std::u16string WriteColor(COLORREF color)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::u16string text = u"#";
    for (int component = 0; component < 3; ++component) {
        // Lowest byte first, the reverse of ReadColor: 0x0080FF gives "#FF8000". Bits above the
        // third byte are dropped.
        const unsigned byte = (color >> (8 * component)) & 0xFF;
        text.push_back(static_cast<char16_t>(digits[byte >> 4]));
        text.push_back(static_cast<char16_t>(digits[byte & 0xF]));
    }
    return text;
}

std::vector<std::u16string> SplitList(std::u16string_view value)
{
    std::vector<std::u16string> elements;
    while (!value.empty()) {
        const std::size_t separator = value.find(qmt_settings::ListSeparator);
        // Without a separator the length is npos, and substr then takes the whole rest.
        elements.emplace_back(value.substr(0, separator));
        if (separator == std::u16string_view::npos)
            break;
        // After a trailing separator nothing is left and the loop ends, which is why no empty
        // element follows it.
        value.remove_prefix(separator + 1);
    }
    return elements;
}

} // namespace setting_values
