#include "DataTypes.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace vm::server {

namespace {

using M = ReferenceMode;
using namespace type;

constexpr Reference kGroupRefs[] = {{"parent_group_id", Group, M::Positive, false}};
constexpr Reference kGroupAccessRefs[] = {{"group_id", Group, M::Always}};
constexpr Reference kEmployeeAccessRefs[] = {{"employee_id", Employee, M::Always}};
constexpr Reference kShiftRequirementRefs[] = {{"shift_type_id", ShiftType, M::Always}};
constexpr Reference kMembershipRefs[] = {{"group_id", Group, M::Always}};
constexpr Reference kAbsenceRefs[] = {{"leave_type_id", LeaveType, M::NonNegative}};
constexpr Reference kShiftRefs[] = {{"shift_type_id", ShiftType, M::Positive},
                                    {"workplace_id", Workplace, M::Nullable}};
constexpr Reference kCustomShiftRefs[] = {{"workplace_id", Workplace, M::Nullable}};
constexpr Reference kAssignmentRefs[] = {{"shift_cycle_id", ShiftCycle, M::Positive}};
constexpr Reference kEntitlementRefs[] = {{"leave_type_id", LeaveType, M::Positive}};
constexpr Reference kRestrictionRefs[] = {{"shift_type_id", ShiftType, M::Positive}};
constexpr Reference kWorkingTimeRefs[] = {{"working_time_model_id", WorkingTimeModel, M::Positive}};

constexpr std::string_view kDate[] = {"date"};
constexpr std::string_view kStartEnd[] = {"start", "end"};
constexpr std::string_view kBirthday[] = {"birthday"};

const std::array<DataTypeInfo, kLastDataType> kTable = {{
    {UserSpecification, "user_specification", 0, {}, {}, {}, Scope::Collaborator},
    {UserSetting, "user_setting", 0, {}, {}, {}, Scope::Collaborator},
    {LeaveType, "leave_type", 0, {}, {}, {}, Scope::Schedule},
    {ShiftType, "shift_type", 0, {}, {}, {}, Scope::Schedule},
    {ShiftCycle, "shift_cycle", 0, {}, {}, {}, Scope::Schedule},
    {Workplace, "workplace", 0, {}, {}, {}, Scope::Schedule},
    {SurchargeType, "surcharge_type", 0, {}, {}, kDate, Scope::Schedule},
    {Holiday, "holiday", 0, {}, {}, kDate, Scope::Schedule},
    {Group, "group", 0, {}, kGroupRefs, {}, Scope::Group},
    {Employee, "employee", 0, {}, {}, kBirthday, Scope::Employee},
    {WorkingTimeModel, "working_time_model", 0, {}, {}, {}, Scope::Schedule},
    {GroupAccess, "group_access", 0, {}, kGroupAccessRefs, {}, Scope::Collaborator},
    {EmployeeAccess, "employee_access", 0, {}, kEmployeeAccessRefs, {}, Scope::Collaborator},
    {SpecialPeriod, "special_period", Group, "group_id", {}, kStartEnd, Scope::Group},
    {ShiftRequirement, "shift_requirement", Group, "group_id", kShiftRequirementRefs, {}, Scope::Group},
    {SpecialShiftRequirement, "special_shift_requirement", Group, "group_id", kShiftRequirementRefs,
     kDate, Scope::Group},
    {SpecialWeekdayRequirement, "special_weekday_requirement", Group, "group_id", {}, kStartEnd,
     Scope::Group},
    {LeaveBan, "leave_ban", Group, "group_id", {}, kStartEnd, Scope::Group},
    {Membership, "membership", Employee, "employee_id", kMembershipRefs, kStartEnd, Scope::Employee},
    {Absence, "absence", Employee, "employee_id", kAbsenceRefs, kDate, Scope::Employee},
    {FixedShift, "fixed_shift", Employee, "employee_id", kShiftRefs, kDate, Scope::Employee},
    {ModifiedShift, "modified_shift", Employee, "employee_id", kShiftRefs, kDate, Scope::Employee},
    {CustomShift, "custom_shift", Employee, "employee_id", kCustomShiftRefs, kDate, Scope::Employee},
    {Note, "note", Employee, "employee_id", {}, kDate, Scope::Employee},
    {Booking, "booking", Employee, "employee_id", {}, kDate, Scope::Employee},
    {Overtime, "overtime", Employee, "employee_id", {}, kDate, Scope::Employee},
    {ShiftCycleAssignment, "shift_cycle_assignment", Employee, "employee_id", kAssignmentRefs, kStartEnd,
     Scope::Employee},
    {LeaveEntitlement, "leave_entitlement", Employee, "employee_id", kEntitlementRefs, {}, Scope::Employee},
    {ShiftTypeRestriction, "shift_type_restriction", Employee, "employee_id", kRestrictionRefs, {},
     Scope::Employee},
    {EmploymentPeriod, "employment_period", Employee, "employee_id", {}, kStartEnd, Scope::Employee},
    {IndividualWorkingTime, "individual_working_time", Employee, "employee_id", kWorkingTimeRefs, kDate,
     Scope::Employee},
    {ShiftCycleElement, "shift_cycle_element", ShiftCycle, "shift_cycle_id", kShiftRefs, {}, Scope::Schedule},
    {ShiftCycleException, "shift_cycle_exception", ShiftCycleAssignment, "shift_cycle_assignment_id", {},
     kDate, Scope::Employee},
}};

} // namespace

const DataTypeInfo& dataType(DataType type) { return kTable.at(static_cast<std::size_t>(type - 1)); }

std::optional<DataType> dataTypeByKey(std::string_view key)
{
    static const auto byKey = [] {
        std::unordered_map<std::string_view, DataType> map;
        for (const auto& info : kTable)
            map.emplace(info.key, info.type);
        return map;
    }();
    auto found = byKey.find(key);
    if (found == byKey.end())
        return std::nullopt;
    return found->second;
}

std::optional<long long> readInteger(const nlohmann::json& value)
{
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > 9.0e18)
            return std::nullopt;
        return static_cast<long long>(std::trunc(number));
    }
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string())
        return std::strtoll(value.get_ref<const std::string&>().c_str(), nullptr, 10);
    return std::nullopt;
}

std::optional<long long> referencedId(const Reference& reference, const nlohmann::json& value)
{
    if (value.is_null())
        return reference.mode == ReferenceMode::Always ? std::optional<long long>(0) : std::nullopt;
    auto id = readInteger(value);
    switch (reference.mode) {
    case ReferenceMode::Positive:
        if (!id || *id <= 0)
            return std::nullopt;
        return id;
    case ReferenceMode::NonNegative:
        if (!id || *id < 0)
            return std::nullopt;
        return id;
    case ReferenceMode::Nullable:
    case ReferenceMode::Always:
        return id.value_or(0);
    }
    return std::nullopt;
}

} // namespace vm::server
