#include "DataTypes.h"

#include <cctype>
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

// What the service adds to the shared list of data types: references, dated
// members and the scope that restricted collaborators see.
struct Extra
{
    std::span<const Reference> references;
    std::span<const std::string_view> dates;
    Scope scope;
};

constexpr Extra kExtras[kLastDataType] = {
    /* UserPermit */ {{}, {}, Scope::Collaborator},
    /* UserSetting */ {{}, {}, Scope::Collaborator},
    /* LeaveType */ {{}, {}, Scope::Schedule},
    /* ShiftType */ {{}, {}, Scope::Schedule},
    /* ShiftCycle */ {{}, {}, Scope::Schedule},
    /* Workplace */ {{}, {}, Scope::Schedule},
    /* SurchargeType */ {{}, kDate, Scope::Schedule},
    /* Holiday */ {{}, kDate, Scope::Schedule},
    /* Group */ {kGroupRefs, {}, Scope::Group},
    /* Employee */ {{}, kBirthday, Scope::Employee},
    /* WorkingTimeModel */ {{}, {}, Scope::Schedule},
    /* GroupAccess */ {kGroupAccessRefs, {}, Scope::Collaborator},
    /* EmployeeAccess */ {kEmployeeAccessRefs, {}, Scope::Collaborator},
    /* SpecialPeriod */ {{}, kStartEnd, Scope::Group},
    /* ShiftRequirement */ {kShiftRequirementRefs, {}, Scope::Group},
    /* SpecialShiftRequirement */ {kShiftRequirementRefs, kDate, Scope::Group},
    /* SpecialWeekdayRequirement */ {{}, kStartEnd, Scope::Group},
    /* LeaveBan */ {{}, kStartEnd, Scope::Group},
    /* Membership */ {kMembershipRefs, kStartEnd, Scope::Employee},
    /* Absence */ {kAbsenceRefs, kDate, Scope::Employee},
    /* FixedShift */ {kShiftRefs, kDate, Scope::Employee},
    /* ModifiedShift */ {kShiftRefs, kDate, Scope::Employee},
    /* CustomShift */ {kCustomShiftRefs, kDate, Scope::Employee},
    /* Note */ {{}, kDate, Scope::Employee},
    /* Booking */ {{}, kDate, Scope::Employee},
    /* Overtime */ {{}, kDate, Scope::Employee},
    /* ShiftCycleAssignment */ {kAssignmentRefs, kStartEnd, Scope::Employee},
    /* LeaveEntitlement */ {kEntitlementRefs, {}, Scope::Employee},
    /* ShiftTypeRestriction */ {kRestrictionRefs, {}, Scope::Employee},
    /* EmploymentPeriod */ {{}, kStartEnd, Scope::Employee},
    /* IndividualWorkingTime */ {kWorkingTimeRefs, kDate, Scope::Employee},
    /* ShiftCycleElement */ {kShiftRefs, {}, Scope::Schedule},
    /* ShiftCycleException */ {{}, kDate, Scope::Employee},
};

constexpr std::array<DataTypeInfo, kLastDataType> MakeTable()
{
    std::array<DataTypeInfo, kLastDataType> table{};
    for (DataType t = kFirstDataType; t <= kLastDataType; ++t) {
        const auto& shared = qmt_data_types::Info(t);
        const auto& extra = kExtras[t - 1];
        table[std::size_t(t - 1)] = {
            t,           shared.key, DataType(shared.parent), shared.parentMember, extra.references,
            extra.dates, extra.scope};
    }
    return table;
}

constexpr std::array<DataTypeInfo, kLastDataType> kTable = MakeTable();

} // namespace

const DataTypeInfo& dataType(DataType type)
{
    return kTable.at(static_cast<std::size_t>(type - 1));
}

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

std::optional<long long> readId(const nlohmann::json& value)
{
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > 9.0e18 || std::trunc(number) != number)
            return std::nullopt;
        return static_cast<long long>(number);
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.empty() || text.size() > 19)
            return std::nullopt;
        char* end = nullptr;
        const long long number = std::strtoll(text.c_str(), &end, 10);
        if (end != text.c_str() + text.size() || !(std::isdigit(static_cast<unsigned char>(text.back()))))
            return std::nullopt;
        return number;
    }
    return std::nullopt;
}

bool isCalendarDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    const int year = std::stoi(std::string(text.substr(0, 4)));
    const int month = std::stoi(std::string(text.substr(5, 2)));
    const int day = std::stoi(std::string(text.substr(8, 2)));
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<std::string_view> memberNotADate(DataType type, const nlohmann::json& item)
{
    for (const auto member : dataType(type).dates) {
        auto found = item.find(member);
        if (found == item.end() || found->is_null())
            continue;
        if (!found->is_string() || !isCalendarDate(found->get_ref<const std::string&>()))
            return member;
    }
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
