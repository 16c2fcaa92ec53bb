/*
 * Keeps a shift type's part counts, time ranges and hours per day index, and carries them to and
 * from JSON and between items. The indexed getters give 0 and the setters do nothing for an index
 * out of range. Counts are stored unclamped, so code that walks the parts takes its bound from
 * UsedParts, as AppendDayIntervals does. Reading and writing share one field table and one set of
 * day keys, which keeps the member names the same both ways.
 */
#include "ShiftType.h"

#include "DataTypeKeys.h"

#include <algorithm>

namespace qmt_data {
namespace {

// The member names of one day record, built once: "<day>_part_count",
// "<day>_start_at_<p>", "<day>_end_at_<p>", "<day>_actual_hours".
struct DayKeys
{
    std::u16string partCount;
    std::array<std::u16string, MaxShiftParts> startAt;
    std::array<std::u16string, MaxShiftParts> endAt;
    std::u16string actualHours;
};

// The names are built on the first call and shared by every shift type after that, so reading or
// writing a day record joins no strings.
const std::array<DayKeys, DayIndexCount>& AllDayKeys()
{
    static const std::array<DayKeys, DayIndexCount> keys = [] {
        std::array<DayKeys, DayIndexCount> made;
        for (std::size_t d = 0; d < DayIndexCount; ++d) {
            const std::u16string day = DayNames[d];
            made[d].partCount = day + u"_part_count";
            for (std::size_t p = 0; p < MaxShiftParts; ++p) {
                // A single character is enough because part indexes run from 0 to 2: part 2 gives
                // the digit 2 and a name ending in "_start_at_2". More than ten parts would run
                // past the digit 9.
                const char16_t digit = char16_t(u'0' + p);
                made[d].startAt[p] = day + u"_start_at_" + digit;
                made[d].endAt[p] = day + u"_end_at_" + digit;
            }
            made[d].actualHours = day + u"_actual_hours";
        }
        return made;
    }();
    return keys;
}

// Both indexes are checked while still signed; cast to std::size_t first, -1 would become a huge
// array index.
bool PartIn(std::int32_t day, std::int32_t part)
{
    return IndexIn(day, DayIndexCount) && IndexIn(part, MaxShiftParts);
}

} // namespace

std::int32_t CShiftType::GetPartCount(std::int32_t day)
{
    return IndexIn(day, DayIndexCount) ? m_days[std::size_t(day)].partCount : 0;
}

// Takes any count, negative or above three included. IsValidOnDay looks at this raw value, while
// UsedParts clamps it.
void CShiftType::SetPartCount(std::int32_t day, std::int32_t count)
{
    if (IndexIn(day, DayIndexCount))
        m_days[std::size_t(day)].partCount = count;
}

std::int32_t CShiftType::GetStartAt(std::int32_t day, std::int32_t part)
{
    return PartIn(day, part) ? m_days[std::size_t(day)].startAt[std::size_t(part)] : 0;
}

void CShiftType::SetStartAt(std::int32_t day, std::int32_t part, std::int32_t minutes)
{
    if (PartIn(day, part))
        m_days[std::size_t(day)].startAt[std::size_t(part)] = minutes;
}

std::int32_t CShiftType::GetEndAt(std::int32_t day, std::int32_t part)
{
    return PartIn(day, part) ? m_days[std::size_t(day)].endAt[std::size_t(part)] : 0;
}

void CShiftType::SetEndAt(std::int32_t day, std::int32_t part, std::int32_t minutes)
{
    if (PartIn(day, part))
        m_days[std::size_t(day)].endAt[std::size_t(part)] = minutes;
}

double CShiftType::GetActualHours(std::int32_t day)
{
    return IndexIn(day, DayIndexCount) ? m_days[std::size_t(day)].actualHours : 0.0;
}

void CShiftType::SetActualHours(std::int32_t day, double hours)
{
    if (IndexIn(day, DayIndexCount))
        m_days[std::size_t(day)].actualHours = hours;
}

void CShiftType::CopyFrom(IShiftType* other)
{
    if (other == nullptr)
        return;
    CopyDisplayFrom(other);
    for (std::int32_t day = 0; day < std::int32_t(DayIndexCount); ++day) {
        SetPartCount(day, other->GetPartCount(day));
        // All three parts are copied whatever the count, so times above the count are there if the
        // count is raised later.
        for (std::int32_t part = 0; part < std::int32_t(MaxShiftParts); ++part) {
            SetStartAt(day, part, other->GetStartAt(day, part));
            SetEndAt(day, part, other->GetEndAt(day, part));
        }
        SetActualHours(day, other->GetActualHours(day));
    }
    SetNoSurcharge(other->GetNoSurcharge());
    SetCategory(other->GetCategory());
    SetHidden(other->IsHidden());
}

// Only the stored count decides, not the times: a count of 5 is valid though three parts are used,
// while 0, a negative count or a day index out of range is not.
bool CShiftType::IsValidOnDay(std::int32_t day)
{
    return GetPartCount(day) > 0;
}

bool CShiftType::IsValidOn(std::uint32_t date)
{
    // A holiday is judged by its own record alone: a shift type with parts on Monday is not valid
    // on a Monday holiday unless the holiday record has parts too.
    const bool holiday = GetData()->IsHoliday(date);
    return IsValidOnDay(holiday ? HolidayIndex : std::int32_t(GetWeekday(date)));
}

std::size_t CShiftType::UsedParts(std::int32_t day) const
{
    if (!IndexIn(day, DayIndexCount))
        return 0;
    // A stored count of 5 gives 3 and -1 gives 0, so the result can bound a loop over the part
    // arrays.
    return std::size_t(std::clamp<std::int32_t>(m_days[std::size_t(day)].partCount, 0, MaxShiftParts));
}

// The list is not cleared first, so the result counts earlier entries too: two entries plus a day
// with two parts give 4. A day index out of range has no used parts, so m_days is not touched and
// the list stays as it is.
std::size_t CShiftType::AppendDayIntervals(std::vector<WorkInterval>& list, std::int32_t day) const
{
    const std::size_t parts = UsedParts(day);
    for (std::size_t p = 0; p < parts; ++p) {
        const DayRecord& record = m_days[std::size_t(day)];
        list.push_back(WorkInterval{0, record.startAt[p], record.endAt[p], 0});
    }
    return list.size();
}

std::span<const codec::Field<CShiftType>> CShiftType::Fields()
{
    // Static, because the returned span only points at the array and must outlive the call.
    static constexpr codec::Field<CShiftType> fields[] = {
        codec::IntField(u"category", &CShiftType::m_category),
        codec::BoolField(u"hidden", &CShiftType::m_hidden),
        codec::BoolField(u"no_surcharge", &CShiftType::m_noSurcharge),
    };
    return fields;
}

void CShiftType::ReadFields(const qmt_json::CJSONObject& object)
{
    ReadDisplayFields(object);
    codec::ReadFieldTable(object, *this, Fields());
    const auto& keys = AllDayKeys();
    for (std::size_t d = 0; d < DayIndexCount; ++d) {
        DayRecord& day = m_days[d];
        day.partCount = codec::ReadInt(object, keys[d].partCount, day.partCount);
        // Reads all three parts whatever the count, matching WriteFields, so times above the count
        // survive a round trip.
        for (std::size_t p = 0; p < MaxShiftParts; ++p) {
            day.startAt[p] = codec::ReadTime(object, keys[d].startAt[p], day.startAt[p]);
            day.endAt[p] = codec::ReadTime(object, keys[d].endAt[p], day.endAt[p]);
        }
        day.actualHours = codec::ReadDouble(object, keys[d].actualHours, day.actualHours);
    }
}

void CShiftType::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    WriteDisplayFields(object);
    codec::WriteFieldTable(object, *this, Fields());
    // Every part of every day, whatever the part count.
    const auto& keys = AllDayKeys();
    for (std::size_t d = 0; d < DayIndexCount; ++d) {
        const DayRecord& day = m_days[d];
        codec::WriteInt(object, keys[d].partCount, day.partCount);
        for (std::size_t p = 0; p < MaxShiftParts; ++p) {
            codec::WriteTime(object, keys[d].startAt[p], day.startAt[p]);
            codec::WriteTime(object, keys[d].endAt[p], day.endAt[p]);
        }
        codec::WriteDouble(object, keys[d].actualHours, day.actualHours);
    }
}

// The child types to search are listed by hand under the top-level collection that holds their
// parents. A new child type that refers to shift types has to be added here, or its items would
// keep referring to the removed one.
void CShiftTypes::RemoveDependants(CShiftType* shiftType)
{
    // Shift requirements of every group, the fixed and modified shifts and
    // restrictions of every employee, then the elements of every shift cycle
    // that name this shift type.
    IEntityContext& data = *m_context;
    data.TopLevel(TypeGroup).RemoveChildrenReferring(shiftType,
                                                     {TypeShiftRequirement, TypeSpecialShiftRequirement});
    data.TopLevel(TypeEmployee)
        .RemoveChildrenReferring(shiftType, {TypeFixedShift, TypeModifiedShift, TypeShiftTypeRestriction});
    data.TopLevel(TypeShiftCycle).RemoveChildrenReferring(shiftType, {TypeShiftCycleElement});
}

} // namespace qmt_data
