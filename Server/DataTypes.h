#pragma once
// The one declarative table of the 33 schedule data types. Validation,
// cascading deletions, rights filtering, the processing order of documents and
// the reference rows of the store are all driven from it.

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <qmt_data_bounds.h>
#include <qmt_data_types.h>
#include <span>
#include <string>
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
    // Whether null names no item (as the client writes a group's missing
    // parent); a Nullable reference takes null in any case.
    bool takesNull = false;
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
    std::span<const std::string_view> dates; // dated members ("Y-m-d")
    Scope scope = Scope::Schedule;
    bool datesTakeNull = false; // null is a date that is none (an open end, no birthday)
};

const DataTypeInfo& dataType(DataType type);
std::optional<DataType> dataTypeByKey(std::string_view key);
constexpr bool isDataType(DataType type)
{
    return type >= kFirstDataType && type <= kLastDataType;
}

// What a member of an item holds. Each kind takes only the values that
// every client reads as the same value whatever the item held before: the
// client reads a member of another kind (or null where the member has no
// null) as "keep what you have", so that the client that posted an update
// and a fresh load would read it differently.
enum class MemberKind
{
    Integer,    // a number within 32 bits (a fraction is cut), or a text of a whole number ("12")
    Number,     // a finite number, or a text of one whole finite number ("7.5", not "7,5" or "inf")
    Flag,       // true or false
    Text,       // a text of at most kMaxTextBytes bytes
    Date,       // "YYYY-MM-DD", a real calendar date
    Time,       // "HH:MM" (also "H:MM" and "HH:MM:SS"), a time of day from 00:00 to 23:59
    Colour,     // "RRGGBB", six hexadecimal digits
    Id,         // the id of an item: a whole number within 32 bits, or a text of one
    Permission, // "none", "read-only" or "read-and-write"
    Rights,     // "full", "read-only" or "restricted"
    Categories, // 1 to 20 ASCII characters, one per category from 1 on: "0" not granted
    DayFlags,   // 8 ASCII characters, Monday to Sunday and holidays: "0" not set
};

// The longest text member the service stores: far beyond what a planner
// writes into a name or a note, and a bound on what every load carries.
constexpr std::size_t kMaxTextBytes = 64 * 1024;

struct Member
{
    std::string name;
    MemberKind kind;
    bool nullable = false; // null is a value of its own here (a date or reference that is none)
    // The values an integer member takes, where the client's data module
    // takes only some (qmt_data_bounds.h, which the module reads too); null
    // for every value of its kind.
    const qmt_data_bounds::Range* range = nullptr;
    // A member that a whole item must hold: a date that may not be null (the
    // client writes a missing one as "<invalid>", which nobody can store).
    bool required() const { return kind == MemberKind::Date && !nullable; }
};

// The members of an item of `type` that the client reads, its parent member
// included, in name order.
std::span<const Member> membersOf(DataType type);

// The first member of `item` that holds a value its kind does not take, and
// why ("must be a number, not null"). `whole` for an item stored as it is (a
// new, undeleted or restored one), which must also hold its required
// members; otherwise the members an update sends. Members of other names are
// not looked at.
struct MemberFault
{
    std::string_view member;
    std::string problem;
};
std::optional<MemberFault> memberFault(DataType type, const nlohmann::json& item, bool whole);

// Reads an integer the way the client reads one: a number (truncated toward
// zero), a boolean (1/0) or a decimal string; nullopt for anything else.
std::optional<long long> readInteger(const nlohmann::json& value);

// An id or key: an integer, also written as an integral number or a decimal
// string; nullopt for a fraction (1.5), a flag or any other text.
std::optional<long long> readId(const nlohmann::json& value);

// Whether `text` is a real calendar date "YYYY-MM-DD".
bool isCalendarDate(std::string_view text);

// The id a reference member names, or nullopt when it names none (per mode).
// `value` is the member's JSON value.
std::optional<long long> referencedId(const Reference& reference, const nlohmann::json& value);

} // namespace vm::server
