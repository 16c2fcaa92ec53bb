#pragma once
// The one declarative table of the 33 schedule data types. Validation,
// cascading deletions, rights filtering, the processing order of documents and
// the reference rows of the store are all driven from it.

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vm::server {

// Data types are numbered 1 to 33 in the processing order of data documents:
// parents and referenced items come before the items that refer to them.
using DataType = int;
constexpr DataType kFirstDataType = 1;
constexpr DataType kLastDataType = 33;

namespace type {
constexpr DataType UserSpecification = 1, UserSetting = 2, LeaveType = 3, ShiftType = 4,
                   ShiftCycle = 5, Workplace = 6, SurchargeType = 7, Holiday = 8, Group = 9,
                   Employee = 10, WorkingTimeModel = 11, GroupAccess = 12, EmployeeAccess = 13,
                   SpecialPeriod = 14, ShiftRequirement = 15, SpecialShiftRequirement = 16,
                   SpecialWeekdayRequirement = 17, LeaveBan = 18, Membership = 19, Absence = 20,
                   FixedShift = 21, ModifiedShift = 22, CustomShift = 23, Note = 24, Booking = 25,
                   Overtime = 26, ShiftCycleAssignment = 27, LeaveEntitlement = 28,
                   ShiftTypeRestriction = 29, EmploymentPeriod = 30, IndividualWorkingTime = 31,
                   ShiftCycleElement = 32, ShiftCycleException = 33;
}

// Which values of a reference member name an item that must exist. The modes
// follow how the client's data module reads each member, so that the service
// refuses exactly the references the client would fail on.
enum class ReferenceMode {
    Positive,    // a value above 0 names an item; 0 or less means none
    NonNegative, // a value of 0 or more names an item; a negative value means none
    Nullable,    // null means none; any other value names an item
    Always,      // the member, when present, always names an item
};

struct Reference {
    std::string_view member; // e.g. "shift_type_id"
    DataType target;
    ReferenceMode mode;
    // A cascading reference makes the item go away with its target. The one
    // that does not (a group's parent) leaves the child group without parent.
    bool cascades = true;
};

// Whom an item belongs to for restricted collaborators.
enum class Scope {
    Schedule,     // master data and settings: visible to every collaborator
    Collaborator, // user specifications, user settings and accesses: member "collaborator_id"
    Group,        // a group and its child items
    Employee,     // an employee and its child items
};

struct DataTypeInfo {
    DataType type;
    std::string_view key;          // data-type key of documents
    DataType parent = 0;           // owning item's type, 0 for top-level types
    std::string_view parentMember; // e.g. "employee_id"
    std::span<const Reference> references;
    std::span<const std::string_view> dates; // dated members ("Y-m-d" or null)
    Scope scope = Scope::Schedule;
};

const DataTypeInfo& dataType(DataType type);
std::optional<DataType> dataTypeByKey(std::string_view key);
constexpr bool isDataType(DataType type) { return type >= kFirstDataType && type <= kLastDataType; }

// Reads an integer the way the client reads one: a number (truncated toward
// zero), a boolean (1/0) or a decimal string; nullopt for anything else.
std::optional<long long> readInteger(const nlohmann::json& value);

// The id a reference member names, or nullopt when it names none (per mode).
// `value` is the member's JSON value.
std::optional<long long> referencedId(const Reference& reference, const nlohmann::json& value);

} // namespace vm::server
