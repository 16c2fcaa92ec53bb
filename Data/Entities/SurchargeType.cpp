/*
 * Works out which parts of a queried span on one date earn the surcharge. The day is tested first,
 * by single date or by weekday and holiday rule, and a half holiday can leave just one half of it.
 * The daily window is then split at midnight if needed, cut to that half, clipped to the query and
 * returned in ascending order. Times are minutes of the day, where an end of 0 stands for 24:00,
 * so each comparison with an end treats 0 separately. Copying and the JSON form follow below.
 */
#include "SurchargeType.h"

#include "DayIndex.h"
#include "DayNumber.h"
#include "EntityCollections.h"
#include "Holiday.h"

#include <algorithm>
#include <utility>

namespace qmt_data {
namespace {

constexpr std::int32_t Noon = 720;

constexpr std::u16string_view kDayKeys[WeekdayCount] = {
    u"on_monday", u"on_tuesday", u"on_wednesday", u"on_thursday", u"on_friday", u"on_saturday", u"on_sunday"};

// The half of the day a half holiday leaves to the window.
enum class Half
{
    None,
    First,
    Second
};

struct Piece
{
    std::int32_t start;
    std::int32_t end; // 0: 24:00
};

} // namespace

bool CSurchargeType::IsOnDay(std::int32_t weekday)
{
    // An index that fails the range check reads as off here, and SetOnDay ignores it.
    return IndexIn(weekday, WeekdayCount) && m_onDays[std::size_t(weekday)];
}

void CSurchargeType::SetOnDay(std::int32_t weekday, bool on)
{
    if (IndexIn(weekday, WeekdayCount))
        m_onDays[std::size_t(weekday)] = on;
}

// Returns how many intervals were written, at most two, so both arrays need room for two. Example:
// a window of 1320 to 360 queried with from 0 and to 0 gives 0 to 360 and 1320 to 0, that is
// 00:00-06:00 and 22:00-24:00 of the same date.
std::int32_t CSurchargeType::GetSurchargeIntervals(std::int32_t* starts, std::int32_t* ends,
                                                   std::uint32_t date, std::int32_t from, std::int32_t to,
                                                   bool ignoreHolidayTimeOfDay)
{
    Half half = Half::None;
    // A set date decides alone: weekdays and the holiday rule are not looked at.
    if (HasDate()) {
        if (date != m_date)
            return 0;
    } else {
        if (!IsOnDay(std::int32_t(GetWeekday(date))))
            return 0;
        if (m_holidayRule != 0) {
            CHolidays* holidays = HolidaysOf(m_context);
            IHoliday* holiday = holidays != nullptr ? holidays->FindByDate(date) : nullptr;
            if (holiday == nullptr) {
                // Rule 1 needs a holiday. Under another rule an ordinary day keeps its full
                // window.
                if (m_holidayRule == 1)
                    return 0;
            } else {
                const std::int32_t t = holiday->GetTimeOfDay();
                if (m_holidayRule == 2) {
                    // Rule 2 drops whole holidays. On a half holiday it keeps the opposite half,
                    // unless the caller ignores the time of day, which makes the holiday count as
                    // whole.
                    if (ignoreHolidayTimeOfDay || t == 0)
                        return 0;
                    half = t == 1 ? Half::Second : Half::First;
                } else if (!ignoreHolidayTimeOfDay) {
                    // The other rules keep the half that is the holiday itself, so time of day 1
                    // leaves the first half.
                    half = t == 0 ? Half::None : (t == 1 ? Half::First : Half::Second);
                }
            }
        }
    }
    Piece pieces[2] = {{m_startAt, m_endAt}, {0, 0}};
    std::size_t pieceCount = 1;
    // Equal start and end mean the whole day, not an empty window: 480 and 480 become 0 to 24:00.
    if (m_startAt == m_endAt) {
        pieces[0] = {0, 0};
    } else if (m_endAt != 0 && m_endAt <= m_startAt) {
        // The window runs past midnight. The late piece comes first, the early one second; both
        // are applied to the queried date.
        pieces[0] = {m_startAt, 0};
        pieces[1] = {0, m_endAt};
        pieceCount = 2;
    }
    Piece kept[2];
    std::size_t keptCount = 0;
    for (std::size_t i = 0; i < pieceCount; ++i) {
        Piece piece = pieces[i];
        if (half == Half::Second) {
            // An end of 0 must not be taken for one before noon, or a piece lasting until 24:00
            // would be lost.
            if (piece.end != 0 && piece.end <= Noon)
                continue;
            piece.start = std::max(piece.start, Noon);
        } else if (half == Half::First) {
            // The second piece starts at 0, so just the first can lie wholly after noon.
            if (i == 0 && piece.start >= Noon)
                continue;
            piece.end = piece.end == 0 ? Noon : std::min(piece.end, Noon);
        }
        kept[keptCount++] = piece;
    }
    std::int32_t count = 0;
    for (std::size_t i = 0; i < keptCount; ++i) {
        const Piece& piece = kept[i];
        if ((piece.end != 0 && from >= piece.end) || (to != 0 && to <= piece.start))
            continue;
        starts[count] = std::max(piece.start, from);
        // The earlier end wins, with 0 as the latest on either side: piece end 0 and to 900 give
        // 900.
        ends[count] = piece.end == 0 ? to : (to == 0 ? piece.end : std::min(piece.end, to));
        ++count;
    }
    // Two results come from a split window, whose late piece was handled first, so they are
    // swapped into ascending order.
    if (count == 2 && starts[0] > starts[1]) {
        std::swap(starts[0], starts[1]);
        std::swap(ends[0], ends[1]);
    }
    return count;
}

void CSurchargeType::CopyFrom(ISurchargeType* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetPosition(other->GetPosition());
    SetName(other->GetName());
    SetStartAt(other->GetStartAt());
    SetEndAt(other->GetEndAt());
    for (std::int32_t d = 0; d < std::int32_t(WeekdayCount); ++d)
        SetOnDay(d, other->IsOnDay(d));
    SetHolidayRule(other->GetHolidayRule());
    SetDate(other->GetDate());
    SetHidden(other->IsHidden());
}

void CSurchargeType::ReadFields(const qmt_json::CJSONObject& object)
{
    m_position = codec::ReadInt(object, u"position", m_position);
    m_name = codec::ReadText(object, u"name", std::move(m_name));
    m_startAt = codec::ReadTime(object, u"start_at", m_startAt);
    m_endAt = codec::ReadTime(object, u"end_at", m_endAt);
    for (std::size_t d = 0; d < WeekdayCount; ++d)
        m_onDays[d] = codec::ReadBool(object, kDayKeys[d], m_onDays[d]);
    m_holidayRule = codec::ReadInt(object, u"holiday_rule", m_holidayRule);
    // A missing date keeps the current one. A present value that is not a string, such as the null
    // that WriteFields writes, sets 1 and so clears the date.
    if (const qmt_json::CJSONValue* date = codec::FindValue(object, u"date"))
        m_date = date->type == qmt_json::CJSONValue::String ? codec::ReadDate(object, u"date", 1, false) : 1;
    m_hidden = codec::ReadBool(object, u"hidden", m_hidden);
}

void CSurchargeType::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteInt(object, u"position", m_position);
    codec::WriteText(object, u"name", m_name);
    codec::WriteTime(object, u"start_at", m_startAt);
    codec::WriteTime(object, u"end_at", m_endAt);
    for (std::size_t d = 0; d < WeekdayCount; ++d)
        codec::WriteBool(object, kDayKeys[d], m_onDays[d]);
    codec::WriteInt(object, u"holiday_rule", m_holidayRule);
    if (HasDate())
        codec::WriteDate(object, u"date", m_date, false);
    else
        object.AddNull(u"date");
    codec::WriteBool(object, u"hidden", m_hidden);
}

} // namespace qmt_data
