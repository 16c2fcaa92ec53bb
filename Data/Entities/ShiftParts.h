#pragma once
// The time ranges of a modified or custom shift: a part count of 1 to 3 and
// three starts and ends, all three always stored. JSON members
// "part_count", "start_at_<i>" and "end_at_<i>" for i below the count.

#include "FieldCodec.h"
#include "qmt_data.h"
#include "qmt_data_bounds.h"

#include <array>
#include <cstdint>

namespace qmt_data {

struct ShiftParts
{
    static constexpr qmt_data_bounds::Range Counts = qmt_data_bounds::ShiftPartCount;
    static constexpr std::uint32_t Max = std::uint32_t(Counts.most);

    std::int32_t count = 1;
    std::array<std::int32_t, Max> startAt{};
    std::array<std::int32_t, Max> endAt{};

    // Any count is taken, so that a detached item sends what its caller gave
    // it (the service refuses a count outside Counts); a document that holds
    // one fails to read (Read).
    void SetCount(std::int32_t value) { count = value; }
    std::int32_t Start(std::uint32_t part) const { return part < Max ? startAt[part] : 0; }
    std::int32_t End(std::uint32_t part) const { return part < Max ? endAt[part] : 0; }
    void SetStart(std::uint32_t part, std::int32_t minutes)
    {
        if (part < Max)
            startAt[part] = minutes;
    }
    void SetEnd(std::uint32_t part, std::int32_t minutes)
    {
        if (part < Max)
            endAt[part] = minutes;
    }
    // The parts read and written: the count, or one for a count outside
    // Counts (which only a detached item holds).
    std::uint32_t Used() const { return Counts.Holds(count) ? std::uint32_t(count) : 1; }

    void Read(const qmt_json::CJSONObject& object);
    void Write(qmt_json::CJSONObjectWriter& object) const;
};

// The day index of a date: 7 on a holiday of the data object, else its
// weekday (0 Monday).
std::int32_t DayIndexOf(IData* data, std::uint32_t date);

} // namespace qmt_data
