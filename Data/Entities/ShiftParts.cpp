/*
 * Moves a shift's part count and time ranges between memory and JSON, and turns a date into the
 * day index under which shift types keep their day records.
 */
#include "ShiftParts.h"

#include "DayNumber.h"

namespace qmt_data {
namespace {

constexpr std::u16string_view kStartKeys[ShiftParts::Max] = {u"start_at_0", u"start_at_1", u"start_at_2"};
constexpr std::u16string_view kEndKeys[ShiftParts::Max] = {u"end_at_0", u"end_at_1", u"end_at_2"};

} // namespace

void ShiftParts::Read(const qmt_json::CJSONObject& object)
{
    // Read before the times because Used() takes the loop bound from it; with a count of 1, parts
    // 1 and 2 stay as they were.
    count = codec::ReadBoundedInt(object, u"part_count", count, Counts);
    for (std::uint32_t p = 0; p < Used(); ++p) {
        startAt[p] = codec::ReadTime(object, kStartKeys[p], startAt[p]);
        endAt[p] = codec::ReadTime(object, kEndKeys[p], endAt[p]);
    }
}

void ShiftParts::Write(qmt_json::CJSONObjectWriter& object) const
{
    codec::WriteInt(object, u"part_count", count);
    for (std::uint32_t p = 0; p < Used(); ++p) {
        codec::WriteTime(object, kStartKeys[p], startAt[p]);
        codec::WriteTime(object, kEndKeys[p], endAt[p]);
    }
}

std::int32_t DayIndexOf(IData* data, std::uint32_t date)
{
    if (data != nullptr && data->IsHoliday(date))
        return 7;
    return std::int32_t(GetWeekday(date));
}

} // namespace qmt_data
