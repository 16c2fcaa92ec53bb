#pragma once
// The rules of the date and time edits, apart from their windows.
//
// CDateEditRules holds a date as a day number shown in a letter format: 0
// is the invalid date, 1 the empty date (blank text), and 1 as a range
// limit leaves that side open. Two date edits can be linked as the first
// and last date of a period: writing one moves the other so that the
// period never ends before it starts.
//
// CTimeEditRules holds a time of day (minutes 0 to 1439 and an empty
// flag); every time it builds wraps into one day, so stepping past
// midnight goes on from 0:00.

#include "EditText.h"

#include "DayNumber.h"
#include "Time.h"

#include <cstdint>
#include <string>

namespace qmt_controls {

class CDateEditRules : public CEditText
{
public:
    CDateEditRules();

    // Blank text that is not allowed: the blank value. Otherwise the text
    // read with the format: blank text 1, text that is no date 0.
    DayNumber GetDate() const;
    // Shows the date clamped to the range (1 stays empty, 0 becomes the
    // earliest date) and moves the linked edit when the period would be
    // inverted.
    void SetDate(DayNumber date);
    // Rewrites the text; an unreadable text becomes the blank value, a date
    // outside the range the nearer limit. False when the value changed.
    bool Validate();
    // Moves the date by count steps; an empty or invalid date starts from
    // the blank value, or from today when that is empty too.
    void StepBy(std::int32_t count);
    static bool AcceptsChar(char16_t character);

    std::int32_t m_step = 1;
    DayNumber m_blankValue;
    DayNumber m_earliestDate;
    DayNumber m_latestDate;
    bool m_rangeActive = false;
    bool m_blankAllowed = false;
    // The other edit of a period, not owned; null without one.
    CDateEditRules* m_linked = nullptr;
    // This edit holds the first date of the period, the linked one the last.
    bool m_isFirstDate = true;
    std::u16string m_dateFormat = u"Y-m-d";

private:
    void AdjustLinked(DayNumber date);
    // Set while this edit moves its linked edit: two edits whose ranges
    // never meet would otherwise move each other without end.
    bool m_adjustingLinked = false;
};

// Links two date edits as a period, the first holding its start.
void LinkDateEdits(CDateEditRules& first, CDateEditRules& last);

class CTimeEditRules : public CEditText
{
public:
    CTimeEditRules();

    qmt_date_time::TTime GetTime() const;
    // Shows the time clamped to the range; the raw minutes are compared, so
    // with an earliest time above 0:00 an empty time shows the earliest.
    void SetTime(const qmt_date_time::TTime& time);
    bool Validate();
    // Moves the time by count steps, wrapping around midnight.
    void StepBy(std::int32_t count);
    // Every character may be typed.
    static bool AcceptsChar(char16_t) { return true; }

    // Minutes.
    std::int32_t m_step = 15;
    qmt_date_time::TTime m_blankValue;
    qmt_date_time::TTime m_earliestTime;
    qmt_date_time::TTime m_latestTime;
    bool m_rangeActive = false;
    bool m_blankAllowed = false;
    std::u16string m_timeFormat = u"H:i";
};

// A time of day of the minutes (any count, wrapped into 0 to 1439), not empty.
qmt_date_time::TTime MakeTime(std::int64_t minutes);

} // namespace qmt_controls
