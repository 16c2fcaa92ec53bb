/*
 * Holds the logic behind a staff list that needs no window: column sets and number pairs as
 * comma-separated text, column captions, the leave cell, name searching and stepping through
 * periods. The functions keep no state between calls; everything comes in as arguments. Both
 * parsers split their text with ForEachPiece and read numbers with ReadNumber, and the formatters
 * write text that the parsers can read back. The period functions work on day numbers whose first
 * and last day both belong to the period.
 */
#include "StaffListColumns.h"

#include "InsertTemplate.h"
#include "ResourceLibrary.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace {

constexpr std::u16string_view kWhitespace = u" \t\r\n";

// The result is a view into the caller's text, so it is valid only as long as that text. Text of
// nothing but blanks gives an empty view.
std::u16string_view Trim(std::u16string_view text)
{
    const auto first = text.find_first_not_of(kWhitespace);
    if (first == std::u16string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kWhitespace);
    return text.substr(first, last - first + 1);
}

// The leading decimal number of the text (after blanks, with a sign), 0
// when it begins with none; a value beyond int's range counts as none.
int ReadNumber(std::u16string_view text)
{
    text = Trim(text);
    std::string ascii;
    // std::from_chars needs plain char, so the text is copied up to the first character outside
    // ASCII.
    for (char16_t c : text) {
        if (c > 0x7F)
            break;
        ascii.push_back(char(c));
    }
    int value = 0;
    // Reading stops at the first character that is no digit: "12abc" gives 12, "-3" gives -3 and
    // "abc" gives an error, hence 0.
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}

// Empty pieces are passed on too: "1,2," gives "1", "2" and "", and an empty text gives one empty
// piece. The callback has to trim and to decide what an empty piece means.
template <typename Each> void ForEachPiece(std::u16string_view text, Each each)
{
    std::size_t from = 0;
    while (from <= text.size()) {
        const auto comma = text.find(u',', from);
        const auto to = comma == std::u16string_view::npos ? text.size() : comma;
        each(text.substr(from, to - from));
        if (comma == std::u16string_view::npos)
            break;
        from = comma + 1;
    }
}

bool IsFirstOfYear(std::uint32_t month, std::uint32_t day)
{
    return month == 1 && day == 1;
}

// The dates a period may reach.
const DayNumber kFirstDay = DateToDayNumber(1, 1, 1601);
const DayNumber kLastDay = DateToDayNumber(12, 31, 9999);

} // namespace

std::u16string StaffColumnCaption(int kind)
{
    // The ranges map kinds to string ids by offset: 13 gives 24006, 20 gives 24013, 21 gives 24015
    // and 24 gives 1020. Kinds 5 to 12 share the template 24005 and differ only in the number
    // filled in below, 1 for kind 5 and 8 for kind 12.
    int id = 24018; // kind 32, the custom shifts
    if (kind >= 0 && kind <= 4)
        id = 24000 + kind;
    else if (kind >= 5 && kind <= 12)
        id = 24005;
    else if (kind >= 13 && kind <= 20)
        id = 24006 + kind - 13;
    else if (kind >= 21 && kind <= 23)
        id = 24015 + kind - 21; // 24014 is not a column's
    else if (kind >= 24 && kind <= 31)
        id = 1020 + kind - 24;
    const std::u16string text = qmt_platform::ResString(id);
    // The custom fields are numbered from 1.
    return kind >= 5 && kind <= 12
               ? qmt_toolkit::ExpandMessageTemplateOr(text, text, {std::int32_t(kind - 4)})
               : text;
}

std::set<int> ParseStaffListColumns(std::u16string_view text)
{
    // Only a text of length zero means the default columns; a single blank is already parsed as a
    // list.
    if (text.empty())
        return {0, 2, 19, 20, 21, 22, 23, 29, 30, 31, 32, 33, 34};
    std::set<int> kinds;
    ForEachPiece(text, [&](std::u16string_view piece) {
        // A piece without a number reads as 0 and so selects kind 0. Numbers outside the known
        // kinds are dropped, and duplicates merge in the set.
        const int kind = ReadNumber(piece);
        if (kind >= 0 && kind < kStaffColumnKindCount)
            kinds.insert(kind);
    });
    kinds.insert(kStaffColumnName);
    return kinds;
}

// The name column is always added, so the text is never empty and cannot be read back as the
// default set. Kinds come out in ascending order.
std::u16string FormatStaffListColumns(const std::set<int>& kinds)
{
    std::set<int> all = kinds;
    all.insert(kStaffColumnName);
    std::u16string text;
    for (int kind : all) {
        if (!text.empty())
            text += u',';
        for (char c : std::to_string(kind))
            text += char16_t(c);
    }
    return text;
}

// "3:120, 5:80" gives 3 to 120 and 5 to 80. For a repeated key the last pair wins, and an empty
// accept function lets every key through.
std::map<int, int> ParseStaffListPairs(std::u16string_view text, const std::function<bool(int)>& accept)
{
    std::map<int, int> pairs;
    ForEachPiece(text, [&](std::u16string_view piece) {
        const auto colon = piece.find(u':');
        if (colon == std::u16string_view::npos)
            return;
        const std::u16string_view key = Trim(piece.substr(0, colon));
        const std::u16string_view value = Trim(piece.substr(colon + 1));
        // Tested before reading, since ReadNumber would turn a missing side into 0 and make it
        // look like a real entry.
        if (key.empty() || value.empty())
            return;
        const int id = ReadNumber(key);
        if (accept && !accept(id))
            return;
        pairs[id] = ReadNumber(value);
    });
    return pairs;
}

// Keys come out in ascending order, and an empty map gives an empty text, which parses back to an
// empty map.
std::u16string FormatStaffListPairs(const std::map<int, int>& pairs)
{
    std::u16string text;
    for (const auto& [key, value] : pairs) {
        if (!text.empty())
            text += u',';
        for (char c : std::to_string(key) + ':' + std::to_string(value))
            text += char16_t(c);
    }
    return text;
}

std::u16string FormatStaffLeaveCell(const StaffLeaveFigures& figures, const StaffLeaveFormat& format)
{
    bool inDays = figures.inDays;
    double taken = inDays ? figures.takenInDays : figures.takenInHours;
    double entitlement = figures.entitlement;
    if (figures.withEntitlement) {
        // Taken and entitlement must share a unit before they are subtracted. An entitlement of 30
        // days at 8 hours a day becomes 240 hours; with 40 hours taken, 200 remain. An entitlement
        // in hours forces hours, even if days were asked for.
        if (figures.entitlementInDays) {
            if (!inDays && figures.averageDailyHours > 0) {
                entitlement *= figures.averageDailyHours;
                taken = figures.takenInHours;
            } else {
                // Without a working-time model there is nothing to turn days
                // into hours with: taken and entitlement stay in days.
                inDays = true;
                taken = figures.takenInDays;
            }
        } else {
            inDays = false;
            taken = figures.takenInHours;
        }
    }
    // Captures inDays by reference after the unit is settled, so the hours suffix matches the
    // figures actually shown.
    auto text = [&](double value) {
        std::u16string result = format.number ? format.number(value) : std::u16string();
        if (!inDays && format.hoursWithSuffix)
            result += format.hoursSuffix;
        return result;
    };
    if (!figures.withEntitlement)
        return text(taken);
    return qmt_toolkit::ExpandMessageTemplateOr(format.withEntitlement, u"%1 / %3",
                                                {text(taken), text(entitlement), text(entitlement - taken)});
}

QString FoldForStaffFind(const QString& text)
{
    // Full case folding: a character may fold into several ("ß" into "ss").
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    // One UTF-16 unit folds into at most three; the extra unit leaves room for the terminating
    // null.
    std::u16string folded(std::size_t(text.size()) * 3 + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strFoldCase(reinterpret_cast<UChar*>(folded.data()), int32_t(folded.size()),
                                         source, int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status))
        return text.toCaseFolded();
    // Cuts off the unused zeros, which would otherwise become part of the string and spoil
    // comparisons.
    folded.resize(std::size_t(length));
    return QString::fromStdU16String(folded);
}

// Compares exactly, so both texts must have gone through FoldForStaffFind first.
bool StaffFindMatches(const QString& foldedCandidate, const QString& foldedSearch, bool prefix)
{
    return prefix ? foldedCandidate.startsWith(foldedSearch) : foldedCandidate.contains(foldedSearch);
}

void StepStaffPeriod(DayNumber& start, DayNumber& end, bool forward)
{
    std::uint32_t sm = 0, sd = 0, sy = 0, em = 0, ed = 0, ey = 0;
    DayNumberToDate(start, sm, sd, sy);
    DayNumberToDate(end, em, ed, ey);
    // Whole months move by their own count: November 2023 to February 2024 is 12 + 2 - 11 + 1 = 4
    // months, so the next period is March to June. The end is then set to the month's last day, as
    // February 29 plus four months would only reach June 29.
    if (sd == 1 && ed == DaysInMonth(em, ey) && end >= start) {
        const std::int32_t months = std::int32_t((ey - sy) * 12 + em - sm + 1);
        AddMonths(start, forward ? months : -months);
        AddMonths(end, forward ? months : -months);
        SetToLastDayOfMonth(end);
    } else {
        // Other periods move by their length in days. The 64-bit sum lets a step beyond the limits
        // be clamped instead of wrapping. Both ends are clamped separately, so December 20 to 26,
        // 9999, steps forward to December 27 to 31.
        const std::int64_t length = std::int64_t(end) - std::int64_t(start) + 1;
        const std::int64_t step = forward ? length : -length;
        start = DayNumber(std::clamp<std::int64_t>(std::int64_t(start) + step, kFirstDay, kLastDay));
        end = DayNumber(std::clamp<std::int64_t>(std::int64_t(end) + step, kFirstDay, kLastDay));
    }
    start = std::clamp(start, kFirstDay, kLastDay);
    end = std::clamp(end, kFirstDay, kLastDay);
}

// The years must match, so January 1 of one year to December 31 of the next does not count.
bool IsStaffPeriodOneYear(DayNumber start, DayNumber end)
{
    std::uint32_t sm = 0, sd = 0, sy = 0, em = 0, ed = 0, ey = 0;
    DayNumberToDate(start, sm, sd, sy);
    DayNumberToDate(end, em, ed, ey);
    return IsFirstOfYear(sm, sd) && em == 12 && ed == 31 && sy == ey;
}

StaffPeriodForm GetStaffPeriodForm(DayNumber start, DayNumber end, bool alwaysStartEnd)
{
    if (alwaysStartEnd)
        return StaffPeriodForm::StartEnd;
    if (IsStaffPeriodOneYear(start, end))
        return StaffPeriodForm::Year;
    std::uint32_t sm = 0, sd = 0, sy = 0, em = 0, ed = 0, ey = 0;
    DayNumberToDate(start, sm, sd, sy);
    DayNumberToDate(end, em, ed, ey);
    // Only a single complete month qualifies: February 1 to 29, 2024 does, February 1 to 28, 2024
    // does not. A full quarter is shown by start and end, although StepStaffPeriod moves it by
    // months.
    if (sd == 1 && sm == em && sy == ey && ed == DaysInMonth(em, ey))
        return StaffPeriodForm::Month;
    return StaffPeriodForm::StartEnd;
}
