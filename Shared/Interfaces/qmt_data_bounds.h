#pragma once
// The item members whose values the data module takes only within a range.
// The module's items read these ranges from here and refuse a document that
// holds another value (code 3002), and the schedule service refuses a change
// that sends one from the same list, so that what the service stores every
// client reads back as it was posted. Header-only: the data module and the
// service each compile it into themselves.

#include "qmt_data_types.h"

#include <cstdint>
#include <iterator>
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

// The index of a member's bound in MemberBounds, or -1 when the member takes
// every value of its kind.
constexpr int IndexOf(std::int32_t type, std::string_view member)
{
    for (int i = 0; i < static_cast<int>(std::size(MemberBounds)); ++i)
        if (MemberBounds[i].type == type && MemberBounds[i].member == member)
            return i;
    return -1;
}

// The range of a member, or null when the member takes every value of its
// kind.
inline const Range* Find(std::int32_t type, std::string_view member)
{
    const int index = IndexOf(type, member);
    return index < 0 ? nullptr : &MemberBounds[index].range;
}

// Compared by index: comparing an address with null is no constant expression
// under the sanitizers' null checks.
static_assert(IndexOf(qmt_data_types::CustomShift, "part_count") >= 0 &&
              IndexOf(qmt_data_types::ShiftType, "monday_part_count") < 0);

} // namespace qmt_data_bounds
