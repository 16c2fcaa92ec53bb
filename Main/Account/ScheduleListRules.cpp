/*
 * Works out which columns the schedule list shows, what its cells say and how its rows are
 * ordered. ScheduleCellText serves two purposes: the display form fills the cells, while the sort
 * form gives CompareIn a text that orders correctly when collated. ScheduleRowBefore builds on
 * CompareIn, taking the chosen column first and then the tie-breaks. The functions keep no state;
 * formats, locale and settings come in as arguments.
 */
#include "ScheduleListRules.h"

#include <Collation.h>
#include <DayNumber.h>
#include <Time.h>
#include <qmt_settings.h>

namespace qmt_account {

namespace {

// Keeps the last two digits: 7 gives "07", 123 gives "23". The value must not be negative, or the
// characters would fall below '0'.
std::u16string TwoDigits(int value)
{
    std::u16string text;
    text += static_cast<char16_t>(u'0' + (value / 10) % 10);
    text += static_cast<char16_t>(u'0' + value % 10);
    return text;
}

// Takes minutes since midnight and wraps the hours: 605 gives "10:05", 1445 gives "00:05".
std::u16string ClockText(std::int32_t minutes)
{
    return TwoDigits(minutes / 60 % 24) + u":" + TwoDigits(minutes % 60);
}

// Puts a text on one line for a cell. A CR LF pair counts as one break and becomes one blank,
// while two line feeds in a row become two blanks.
std::u16string OneLine(std::u16string text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u' ';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (text[i] == u'\n') {
            out += u' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Minutes of a clock time in the user's format, as every other time is shown.
std::u16string FormatClock(std::int32_t minutes, const std::u16string& format)
{
    qmt_date_time::TTime time;
    // The remainder of a negative number is negative in C++, hence the second step: -30 becomes
    // 1410, which is 23:30, and 1500 becomes 60, which is 01:00.
    time.minutes = ((minutes % 1440) + 1440) % 1440;
    time.empty = false;
    return time.Format(format.empty() ? nullptr : format.c_str());
}

int Sign(std::int64_t value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// Ids are compared as numbers, since as text "10" would come before "9". They are widened to 64
// bits first, so that the difference cannot overflow. Other columns compare their sort forms
// without regard to case.
int CompareIn(const ScheduleRow& a, const ScheduleRow& b, int kind, const std::u16string& locale)
{
    if (kind == ScheduleColumnScheduleID)
        return Sign(std::int64_t(a.id) - b.id);
    return Sign(qmt_collation::CompareIgnoreCase(locale.empty() ? nullptr : locale.c_str(),
                                                 ScheduleCellText(a, kind, true, {}, {}),
                                                 ScheduleCellText(b, kind, true, {}, {})));
}

} // namespace

// These keys are repeated in MarkSchedulesDlgSettingsToSave, so a new column needs its key in both
// places.
const char* ScheduleColumnSetting(int kind)
{
    switch (kind) {
    case ScheduleColumnOwner:
        return "SchedulesDlgColumnOwner";
    case ScheduleColumnScheduleID:
        return "SchedulesDlgColumnScheduleID";
    case ScheduleColumnState:
        return "SchedulesDlgColumnState";
    case ScheduleColumnLastOpenedAt:
        return "SchedulesDlgColumnLastOpenedAt";
    case ScheduleColumnDescription:
        return "SchedulesDlgColumnDescription";
    default:
        return nullptr;
    }
}

bool ScheduleColumnDefault(int kind)
{
    return kind == ScheduleColumnName || kind == ScheduleColumnLastOpenedAt ||
           kind == ScheduleColumnDescription;
}

bool DefaultSortUp(int kind)
{
    return kind != ScheduleColumnScheduleID;
}

std::vector<int> VisibleScheduleColumns(qmt_settings::ISettings& settings)
{
    // The name column has no setting and is always first; the loop starts at 1 so that no null key
    // is looked up. With nothing stored the result is 0, 4, 5.
    std::vector<int> kinds{ScheduleColumnName};
    for (int kind = 1; kind <= 5; ++kind) {
        if (settings.GetSetting(ScheduleColumnSetting(kind), false)->GetBool(ScheduleColumnDefault(kind)))
            kinds.push_back(kind);
    }
    return kinds;
}

std::u16string ScheduleCellText(const ScheduleRow& row, int kind, bool sortForm,
                                const std::u16string& dateFormat, const std::u16string& timeFormat)
{
    switch (kind) {
    case ScheduleColumnName:
        return row.name;
    case ScheduleColumnOwner:
        return row.ownerText;
    case ScheduleColumnScheduleID: {
        std::u16string text;
        for (char c : std::to_string(row.id))
            text += static_cast<char16_t>(c);
        return text;
    }
    case ScheduleColumnState:
        return row.stateText;
    case ScheduleColumnLastOpenedAt:
        if (sortForm) {
            // A schedule never opened sorts as the earliest possible time.
            if (!row.lastOpened)
                return u"1899-12-31 00:00:00";
            // The largest unit comes first, so that text order is time order. Minute 605 and
            // second 7 end the text with "10:05:07"; the seconds appear in this form only, to
            // separate openings within one minute.
            return ::FormatDate(row.lastOpened->day, u"Y-m-d") + u" " + ClockText(row.lastOpened->minutes) +
                   u":" + TwoDigits(row.lastOpened->seconds);
        }
        if (!row.lastOpened)
            return {};
        return ::FormatDate(row.lastOpened->day, dateFormat.empty() ? nullptr : dateFormat.c_str()) + u", " +
               FormatClock(row.lastOpened->minutes, timeFormat);
    case ScheduleColumnDescription:
        return OneLine(row.description);
    default:
        return {};
    }
}

bool ScheduleRowBefore(const ScheduleRow& a, const ScheduleRow& b, int kind, bool ascending,
                       const std::u16string& localeName)
{
    int r = CompareIn(a, b, kind, localeName);
    // Each tie-break is tried only while the rows are still equal, and the chosen column is not
    // compared twice.
    for (int tie :
         {ScheduleColumnName, ScheduleColumnState, ScheduleColumnOwner, ScheduleColumnLastOpenedAt}) {
        if (r != 0)
            break;
        if (tie != kind)
            r = CompareIn(a, b, tie, localeName);
    }
    if (r == 0)
        r = Sign(std::int64_t(a.id) - b.id);
    // Rows equal in everything, the id included, give false in both directions, as a sort's
    // ordering must. For two rows that differ only in ids 5 and 9, ascending puts 5 first and
    // descending 9.
    return ascending ? r < 0 : r > 0;
}

} // namespace qmt_account
