#pragma once
// The item members whose values the data module takes only within a range.
// The module's items read these ranges from here and refuse a document that
// holds another value (code 3002), and the schedule service refuses a change
// that sends one from the same list, so that what the service stores every
// client reads back as it was posted. Header-only: the data module and the
// service each compile it into themselves.

#include "qmt_data_types.h"

#include <cstdint>
#include <string_view>

namespace qmt_data_bounds {

struct Range
{
    std::int32_t least;
    std::int32_t most;
    constexpr bool Holds(std::int64_t value) const { return value >= least && value <= most; }
};

// The time ranges of a modified or custom shift.
inline constexpr Range ShiftPartCount{1, 3};

// A bounded member of one data type, by its name in item objects.
struct MemberBound
{
    qmt_data_types::Type type;
    std::string_view member;
    Range range;
};

inline constexpr MemberBound MemberBounds[] = {
    {qmt_data_types::ModifiedShift, "part_count", ShiftPartCount},
    {qmt_data_types::CustomShift, "part_count", ShiftPartCount},
};

// The range of a member, or null when the member takes every value of its
// kind.
constexpr const Range* Find(std::int32_t type, std::string_view member)
{
    for (const MemberBound& bound : MemberBounds)
        if (bound.type == type && bound.member == member)
            return &bound.range;
    return nullptr;
}

static_assert(Find(qmt_data_types::CustomShift, "part_count") != nullptr &&
              Find(qmt_data_types::ShiftType, "monday_part_count") == nullptr);

} // namespace qmt_data_bounds
