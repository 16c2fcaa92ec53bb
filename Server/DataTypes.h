#pragma once
// The one declarative table of the 33 schedule data types. Validation,
// cascading deletions, rights filtering, the processing order of documents and
// the reference rows of the store are all driven from it.

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <qmt_data_types.h>
#include <span>
#include <string_view>

namespace vm::server {

// Data types are numbered 1 to 33 in the processing order of data documents:
// parents and referenced items come before the items that refer to them.
using DataType = int;
constexpr DataType kFirstDataType = 1;
constexpr DataType kLastDataType = qmt_data_types::LastItemType;

namespace type {
#define VM_SERVER_DATA_TYPE(number, name, key, parent, parentMember) constexpr DataType name = number;
QMT_DATA_TYPE_LIST(VM_SERVER_DATA_TYPE)
#undef VM_SERVER_DATA_TYPE
} // namespace type
static_assert(type::ShiftCycleException == kLastDataType);

// Which values of a reference member name an item that must exist. The modes
// follow how the client's data module reads each member, so that the service
// refuses exactly the references the client would fail on.
enum class ReferenceMode
{
    Positive,    // a value above 0 names an item; 0 or less means none
    NonNegative, // a value of 0 or more names an item; a negative value means none
    Nullable,    // null means none; any other value names an item
    Always,      // the member, when present, always names an item
};

struct Reference
{
    std::string_view member; // e.g. "shift_type_id"
    DataType target;
    ReferenceMode mode;
    // A cascading reference makes the item go away with its target. The one
    // that does not (a group's parent) leaves the child group without parent.
    bool cascades = true;
};

// Whom an item belongs to for restricted collaborators.
enum class Scope
{
    Schedule,     // master data and settings: visible to every collaborator
    Collaborator, // user permits, user settings and accesses: member "collaborator_id"
    Group,        // a group and its child items
    Employee,     // an employee and its child items
};

struct DataTypeInfo
{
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
constexpr bool isDataType(DataType type)
{
    return type >= kFirstDataType && type <= kLastDataType;
}

// Reads an integer the way the client reads one: a number (truncated toward
// zero), a boolean (1/0) or a decimal string; nullopt for anything else.
std::optional<long long> readInteger(const nlohmann::json& value);

// An id or key: an integer, also written as an integral number or a decimal
// string; nullopt for a fraction (1.5), a flag or any other text.
std::optional<long long> readId(const nlohmann::json& value);

// Whether `text` is a real calendar date "YYYY-MM-DD".
bool isCalendarDate(std::string_view text);

// The first dated member of `item` that holds neither null nor a real
// calendar date; nullopt when every one present does.
std::optional<std::string_view> memberNotADate(DataType type, const nlohmann::json& item);

// The id a reference member names, or nullopt when it names none (per mode).
// `value` is the member's JSON value.
std::optional<long long> referencedId(const Reference& reference, const nlohmann::json& value);

} // namespace vm::server
