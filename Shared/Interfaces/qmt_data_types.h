#pragma once
// The one list of the schedule's data types: their keys in data and change
// documents, their numbers and their parents. The numbers are the processing
// order of documents (parents and referenced items first); the data module,
// the schedule service and the plug-ins all read this list, so they cannot
// disagree about a key, a number or a parent.
//
// Types 1 to 33 are items; 34 to 39 are the information members of a data
// document, which carry no items.

#include <array>
#include <cstdint>
#include <string_view>

// X(number, Name, "key", ParentName, "parent id member")
// ParentName is None for top-level types and information members.
#define QMT_DATA_TYPE_LIST(X)                                                                                \
    X(1, UserPermit, "user_specification", None, "")                                                         \
    X(2, UserSetting, "user_setting", None, "")                                                              \
    X(3, LeaveType, "leave_type", None, "")                                                                  \
    X(4, ShiftType, "shift_type", None, "")                                                                  \
    X(5, ShiftCycle, "shift_cycle", None, "")                                                                \
    X(6, Workplace, "workplace", None, "")                                                                   \
    X(7, SurchargeType, "surcharge_type", None, "")                                                          \
    X(8, Holiday, "holiday", None, "")                                                                       \
    X(9, Group, "group", None, "")                                                                           \
    X(10, Employee, "employee", None, "")                                                                    \
    X(11, WorkingTimeModel, "working_time_model", None, "")                                                  \
    X(12, GroupAccess, "group_access", None, "")                                                             \
    X(13, EmployeeAccess, "employee_access", None, "")                                                       \
    X(14, SpecialPeriod, "special_period", Group, "group_id")                                                \
    X(15, ShiftRequirement, "shift_requirement", Group, "group_id")                                          \
    X(16, SpecialShiftRequirement, "special_shift_requirement", Group, "group_id")                           \
    X(17, SpecialWeekdayRequirement, "special_weekday_requirement", Group, "group_id")                       \
    X(18, LeaveBan, "leave_ban", Group, "group_id")                                                          \
    X(19, Membership, "membership", Employee, "employee_id")                                                 \
    X(20, Absence, "absence", Employee, "employee_id")                                                       \
    X(21, FixedShift, "fixed_shift", Employee, "employee_id")                                                \
    X(22, ModifiedShift, "modified_shift", Employee, "employee_id")                                          \
    X(23, CustomShift, "custom_shift", Employee, "employee_id")                                              \
    X(24, Note, "note", Employee, "employee_id")                                                             \
    X(25, Booking, "booking", Employee, "employee_id")                                                       \
    X(26, Overtime, "overtime", Employee, "employee_id")                                                     \
    X(27, ShiftCycleAssignment, "shift_cycle_assignment", Employee, "employee_id")                           \
    X(28, LeaveEntitlement, "leave_entitlement", Employee, "employee_id")                                    \
    X(29, ShiftTypeRestriction, "shift_type_restriction", Employee, "employee_id")                           \
    X(30, EmploymentPeriod, "employment_period", Employee, "employee_id")                                    \
    X(31, IndividualWorkingTime, "individual_working_time", Employee, "employee_id")                         \
    X(32, ShiftCycleElement, "shift_cycle_element", ShiftCycle, "shift_cycle_id")                            \
    X(33, ShiftCycleException, "shift_cycle_exception", ShiftCycleAssignment, "shift_cycle_assignment_id")   \
    X(34, Timestamps, "timestamps", None, "")                                                                \
    X(35, User, "user", None, "")                                                                            \
    X(36, Schedule, "schedule", None, "")                                                                    \
    X(37, RestrictedAccess, "restricted_access", None, "")                                                   \
    X(38, Notification, "notification", None, "")                                                            \
    X(39, DebugInfo, "debug_info", None, "")

namespace qmt_data_types {

enum Type : std::int32_t
{
    None = 0,
#define QMT_DATA_TYPE_ENUM(number, name, key, parent, parentMember) name = number,
    QMT_DATA_TYPE_LIST(QMT_DATA_TYPE_ENUM)
#undef QMT_DATA_TYPE_ENUM
};

inline constexpr std::int32_t FirstItemType = UserPermit;
inline constexpr std::int32_t LastTopLevelType = EmployeeAccess;
inline constexpr std::int32_t LastItemType = ShiftCycleException;
inline constexpr std::int32_t LastType = DebugInfo;

// One type's entry, with its key in UTF-8 and in UTF-16 (both spellings come
// from the same literal above).
struct TypeInfo
{
    Type type;
    std::string_view key;
    std::u16string_view key16;
    Type parent;                   // None for top-level types and information members
    std::string_view parentMember; // the child's member holding the parent's id
    std::u16string_view parentMember16;
};

// Indexed by type number; entry 0 is the empty entry of None.
inline constexpr std::array<TypeInfo, LastType + 1> Types = {{{None, "", u"", None, "", u""},
#define QMT_DATA_TYPE_INFO(number, name, key, parent, parentMember)                                          \
    {name, key, u"" key, parent, parentMember, u"" parentMember},
                                                              QMT_DATA_TYPE_LIST(QMT_DATA_TYPE_INFO)
#undef QMT_DATA_TYPE_INFO
}};

constexpr bool IsItemType(std::int32_t type)
{
    return type >= FirstItemType && type <= LastItemType;
}

// The entry of a type number, or the empty entry of None.
constexpr const TypeInfo& Info(std::int32_t type)
{
    return type > 0 && type <= LastType ? Types[std::size_t(type)] : Types[0];
}

// The type of a key, or None. 39 short keys: a walk needs no start-up.
constexpr Type Find(std::string_view key)
{
    if (!key.empty())
        for (std::size_t i = 1; i < Types.size(); ++i)
            if (Types[i].key == key)
                return Types[i].type;
    return None;
}

constexpr Type Find(std::u16string_view key)
{
    if (!key.empty())
        for (std::size_t i = 1; i < Types.size(); ++i)
            if (Types[i].key16 == key)
                return Types[i].type;
    return None;
}

static_assert(Types.size() == 40 && Types[LastItemType].type == ShiftCycleException);
static_assert(Find("membership") == Membership && Find(u"debug_info") == DebugInfo);
static_assert(Info(ShiftCycleException).parent == ShiftCycleAssignment);

} // namespace qmt_data_types
