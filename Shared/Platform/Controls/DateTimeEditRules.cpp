/*
 * Keeps the date and time rules on the edit's text alone: GetDate and GetTime parse it afresh,
 * SetDate and SetTime clamp a value and format it back. Validate and StepBy build on those pairs,
 * so the range applies to typed and stepped values alike. A written date goes on to the linked
 * edit through AdjustLinked after the new text stands, because the linked edit may read it back.
 * QtDateFormat turns the letter formats into Qt's date patterns.
 */
#include "DateTimeEditRules.h"
#include "QtDateFormat.h"

#include <algorithm>
#include <limits>

namespace qmt_controls {

// --- date edit -------------------------------------------------------------

CDateEditRules::CDateEditRules()
    : m_blankValue(GetToday()), m_earliestDate(m_blankValue), m_latestDate(m_blankValue)
{
}

DayNumber CDateEditRules::GetDate() const
{
    if (IsBlank())
        return m_blankAllowed ? EmptyDayNumber : m_blankValue;
    return ParseDate(GetWindowText(), m_dateFormat.c_str());
}

void CDateEditRules::SetDate(DayNumber date)
{
    // Both limits start as the day of construction, so they have to be set before m_rangeActive is
    // turned on, or dates are clamped to that day.
    if (m_rangeActive && date != EmptyDayNumber) {
        // Both limits are tested against the date as given: with an earliest date of 200 and a
        // latest of 100, 250 becomes 100 and is not lifted to 200 afterwards.
        const DayNumber given = date;
        if (m_latestDate != EmptyDayNumber && date > m_latestDate)
            date = m_latestDate;
        if (m_earliestDate != EmptyDayNumber && given < m_earliestDate)
            date = m_earliestDate;
    }
    SetWindowText(FormatDate(date, m_dateFormat.c_str()));
    AdjustLinked(date);
}

void CDateEditRules::AdjustLinked(DayNumber date)
{
    // An invalid or empty date (0 or 1) moves nothing. The flag ends the way back: when a first
    // date of 120 meets a last edit limited to 100, that edit clamps to 100 and pulls the first
    // one to 100, whose own AdjustLinked then returns here.
    if (m_linked == nullptr || date < 2 || m_adjustingLinked)
        return;
    const DayNumber linked = m_linked->GetDate();
    bool move = false;
    // A blank edit that may not be blank reads as its blank value, so the empty date arrives here
    // from such an edit when that value is itself empty.
    if (linked == InvalidDayNumber || (linked == EmptyDayNumber && !m_linked->m_blankAllowed))
        move = true;
    else if (linked == EmptyDayNumber)
        move = false; // an open end that may stay open
    else
        move = m_isFirstDate ? linked < date : linked > date;
    if (!move)
        return;
    m_adjustingLinked = true;
    m_linked->SetDate(date);
    m_adjustingLinked = false;
}

bool CDateEditRules::Validate()
{
    if (IsBlank()) {
        if (m_blankAllowed)
            return true;
        SetDate(m_blankValue);
        return false;
    }
    const DayNumber date = GetDate();
    SetDate(date == InvalidDayNumber ? m_blankValue : date);
    // Reading the text back also reports a date that the format cannot carry in full.
    return GetDate() == date;
}

void CDateEditRules::StepBy(std::int32_t count)
{
    DayNumber start = GetDate();
    if (start == InvalidDayNumber || start == EmptyDayNumber) {
        start = m_blankValue;
        if (start == EmptyDayNumber || start == InvalidDayNumber)
            start = GetToday();
    }
    // A step must not wrap the unsigned day number or land on the invalid
    // and empty dates.
    const std::int64_t moved = std::int64_t(start) + std::int64_t(count) * m_step;
    SetDate(static_cast<DayNumber>(std::clamp<std::int64_t>(moved, 2, std::numeric_limits<DayNumber>::max())));
}

bool CDateEditRules::AcceptsChar(char16_t character)
{
    return (character >= u'0' && character <= u'9') || character == u'-' || character == u'.' ||
           character == u'/' || IsControlChar(character);
}

void LinkDateEdits(CDateEditRules& first, CDateEditRules& last)
{
    // The edits point at each other, so neither may be used after the other is gone. Linking
    // itself moves no date.
    first.m_linked = &last;
    first.m_isFirstDate = true;
    last.m_linked = &first;
    last.m_isFirstDate = false;
}

// --- time edit -------------------------------------------------------------

qmt_date_time::TTime MakeTime(std::int64_t minutes)
{
    qmt_date_time::TTime time;
    // The remainder takes the sign of the minutes, so a day is added and the sum reduced again:
    // -15 gives 1425 (23:45), 1440 gives 0.
    time.minutes = static_cast<std::int32_t>(((minutes % 1440) + 1440) % 1440);
    time.empty = false;
    return time;
}

// With these limits of 0:00, switching the range on before setting them turns each shown time into
// midnight.
CTimeEditRules::CTimeEditRules() : m_blankValue(MakeTime(0)), m_earliestTime(MakeTime(0)), m_latestTime(MakeTime(0))
{
}

qmt_date_time::TTime CTimeEditRules::GetTime() const
{
    if (IsBlank() && !m_blankAllowed)
        return m_blankValue;
    qmt_date_time::TTime time = MakeTime(0);
    time.Parse(GetWindowText());
    if (time.empty)
        time.minutes = 0;
    else
        time = MakeTime(time.minutes);
    return time;
}

void CTimeEditRules::SetTime(const qmt_date_time::TTime& time)
{
    qmt_date_time::TTime shown = time;
    const std::int32_t raw = time.minutes;
    if (m_rangeActive) {
        if (!m_latestTime.empty && raw > m_latestTime.minutes)
            shown = m_latestTime;
        if (!m_earliestTime.empty && raw < m_earliestTime.minutes)
            shown = m_earliestTime;
    }
    SetWindowText(shown.Format(m_timeFormat.c_str()));
}

bool CTimeEditRules::Validate()
{
    if (IsBlank()) {
        if (m_blankAllowed)
            return true;
        SetTime(m_blankValue);
        return false;
    }
    const qmt_date_time::TTime read = GetTime();
    SetTime(read);
    const qmt_date_time::TTime again = GetTime();
    return read.empty == again.empty && read.minutes == again.minutes;
}

void CTimeEditRules::StepBy(std::int32_t count)
{
    // The sum wraps before the range applies: 23:50 plus 15 minutes is 0:05, which an earliest
    // time of 8:00 then turns into 8:00.
    const qmt_date_time::TTime start = IsBlank() ? m_blankValue : GetTime();
    SetTime(MakeTime(std::int64_t(start.minutes) + std::int64_t(count) * m_step));
}

// Works letter by letter: d.m.Y becomes dd.MM.yyyy, while n and j give month and day without a
// leading zero.
std::u16string QtDateFormat(std::u16string_view letters)
{
    if (letters.empty())
        return u"yyyy-MM-dd";
    std::u16string out;
    for (const char16_t letter : letters) {
        switch (letter) {
        case u'Y':
            out += u"yyyy";
            break;
        case u'y':
            out += u"yy";
            break;
        case u'm':
            out += u"MM";
            break;
        case u'n':
            out += u"M";
            break;
        case u'd':
            out += u"dd";
            break;
        case u'j':
            out += u"d";
            break;
        case u'\'':
            out += u"''";
            break;
        default:
            if ((letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z')) {
                out += u'\'';
                out += letter;
                out += u'\'';
            } else {
                out += letter;
            }
        }
    }
    return out;
}

} // namespace qmt_controls
