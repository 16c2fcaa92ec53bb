/*
 * Turns records of a schedule's change log into what a list can show: string ids for table and
 * operation, newest-first order, page ranges, time text and a one-line description.
 * CChangeLogDescriber makes the description: Describe picks the JSON to read, FindCurrentItem
 * finds the item in the loaded data, and DescribeObject joins date, collaborator and named items.
 * Emails and the employee format are set up in the constructor, while label texts are fetched when
 * first needed. Unknown tables and unparsable JSON give an empty description rather than an error.
 */
#include "ChangeLogRules.h"

#include <EmployeeLists.h>
#include <JSONObject.h>
#include <JSONParser.h>
#include <Time.h>
#include <algorithm>
#include <array>
#include <memory>
#include <qmt_data.h>
#include <qmt_data_accesses.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_data_leave.h>
#include <qmt_data_requirements.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_shifts.h>
#include <qmt_data_surcharges.h>
#include <qmt_data_users.h>
#include <qmt_data_working_times.h>
#include <qmt_data_workplaces.h>
#include <qmt_rest_api.h>

using namespace qmt_data;

namespace qmt_account {

namespace {

struct TableName
{
    std::u16string_view table;
    int stringId;
};

// A table that is missing here gets string id 0 and, through that, no description either. The ids
// have gaps (1316 and 1328 are not used), so they cannot be worked out from the position. The
// array size must match the number of rows: with fewer rows the rest would be empty names with id
// 0.
constexpr std::array<TableName, 31> kTables{{
    {u"data_user_specification", 1300},     {u"data_holiday", 1301},
    {u"data_group", 1302},                  {u"data_employee", 1303},
    {u"data_leave_type", 1304},             {u"data_workplace", 1305},
    {u"data_shift_type", 1306},             {u"data_shift_cycle", 1307},
    {u"data_surcharge_type", 1308},         {u"data_working_time_model", 1309},
    {u"data_user_setting", 1310},           {u"data_group_access", 1311},
    {u"data_employee_access", 1312},        {u"data_special_period", 1313},
    {u"data_shift_requirement", 1314},      {u"data_special_shift_requirement", 1315},
    {u"data_leave_ban", 1317},              {u"data_membership", 1318},
    {u"data_absence", 1319},                {u"data_fixed_shift", 1320},
    {u"data_modified_shift", 1321},         {u"data_custom_shift", 1322},
    {u"data_note", 1323},                   {u"data_shift_cycle_assignment", 1324},
    {u"data_leave_entitlement", 1325},      {u"data_shift_type_restriction", 1326},
    {u"data_booking", 1327},                {u"data_employment_period", 1329},
    {u"data_individual_working_time", 1330}, {u"data_shift_cycle_element", 1331},
    {u"data_shift_cycle_exception", 1332},
}};

constexpr int kMissingItemStringId = 11041;
constexpr const char16_t* kUtcDateFormat = u"Y-m-d";

// What a description item names, and where its id comes from.
enum class Refers
{
    Employee,
    Group,
    ShiftType,
    Workplace,
    ShiftCycle,
    SurchargeType,
    LeaveType,
    WorkingTimeModel,
};
// One possible part of a description. ownTable wins over key: for a data_group record the group is
// the record itself, for a data_note record it would be read from group_id.
struct DescriptionItem
{
    int labelId;
    Refers refers;
    std::u16string_view ownTable; // its id is the record id there
    std::u16string_view key;      // else this member; empty: no item
};
// The order here is the order of the parts in the description, so the label ids need not rise. The
// surcharge type has no key and appears only for records of its own table.
constexpr std::array<DescriptionItem, 8> kItems{{
    {11051, Refers::Employee, u"data_employee", u"employee_id"},
    {11052, Refers::Group, u"data_group", u"group_id"},
    {11053, Refers::ShiftType, u"data_shift_type", u"shift_type_id"},
    {11056, Refers::Workplace, u"data_workplace", u"workplace_id"},
    {11055, Refers::ShiftCycle, u"data_shift_cycle", u"shift_cycle_id"},
    {11058, Refers::SurchargeType, u"data_surcharge_type", u""},
    {11054, Refers::LeaveType, u"data_leave_type", u"leave_type_id"},
    {11057, Refers::WorkingTimeModel, u"data_working_time_model", u"working_time_model_id"},
}};

bool HasDate(std::u16string_view table)
{
    for (std::u16string_view dated : {u"data_absence", u"data_fixed_shift", u"data_modified_shift",
                                      u"data_custom_shift", u"data_shift_cycle_exception", u"data_note"})
        if (table == dated)
            return true;
    return false;
}

std::u16string Text(const char16_t* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}

template <typename Collection> IItem* ById(Collection* collection, std::int32_t id)
{
    return collection != nullptr ? collection->GetByID(id) : nullptr;
}

std::int32_t OwnerId(const qmt_json::CJSONObject* details, std::u16string_view key)
{
    return details != nullptr ? details->GetInt(key, -1) : -1;
}

// A child of an employee: through the owner named in the logged item, then
// through every employee.
template <typename Collection, typename Walk>
IItem* EmployeeChild(IData* data, std::int32_t id, const qmt_json::CJSONObject* details,
                     Collection* (IEmployee::*children)(), Walk walk)
{
    // The logged owner is only a shortcut to one collection. When details are null, the owner is
    // gone or the item is not among its children, the walk through the data decides. With
    // employee_id 7 logged for a note, employee 7's notes are tried first, then FindNoteByID.
    if (IEmployee* owner = data->GetEmployees() ? data->GetEmployees()->GetByID(OwnerId(details, u"employee_id"))
                                                : nullptr;
        owner != nullptr)
        if (IItem* item = ById((owner->*children)(), id))
            return item;
    return walk(data, id);
}

template <typename Collection, typename Walk>
IItem* GroupChild(IData* data, std::int32_t id, const qmt_json::CJSONObject* details,
                  Collection* (IGroup::*children)(), Walk walk)
{
    if (IGroup* owner = data->GetGroups() ? data->GetGroups()->GetByID(OwnerId(details, u"group_id")) : nullptr;
        owner != nullptr)
        if (IItem* item = ById((owner->*children)(), id))
            return item;
    return walk(data, id);
}

// Null means there is no name to show, and the caller then puts a substitute text. An employee's
// name is formatted on the spot, so it is stored in employeeName and the result points into that
// string: it is valid only while the caller keeps the buffer unchanged. The other kinds return the
// item's own name.
const char16_t* NameOf(IData* data, Refers refers, std::int32_t id, const stk::CStringFormatter& employeeFormat,
                       std::u16string& employeeName)
{
    switch (refers) {
    case Refers::Employee: {
        IEmployee* employee = data->GetEmployees() ? data->GetEmployees()->GetByID(id) : nullptr;
        if (employee == nullptr)
            return nullptr;
        employeeName = qmt_toolkit::FormatEmployee(employeeFormat, employee);
        return employeeName.c_str();
    }
    case Refers::Group: {
        IGroup* group = data->GetGroups() ? data->GetGroups()->GetByID(id) : nullptr;
        return group ? group->GetName() : nullptr;
    }
    case Refers::ShiftType: {
        IShiftType* item = data->GetShiftTypes() ? data->GetShiftTypes()->GetByID(id) : nullptr;
        return item ? item->GetName() : nullptr;
    }
    case Refers::Workplace: {
        IWorkplace* item = data->GetWorkplaces() ? data->GetWorkplaces()->GetByID(id) : nullptr;
        return item ? item->GetName() : nullptr;
    }
    case Refers::ShiftCycle: {
        IShiftCycle* item = data->GetShiftCycles() ? data->GetShiftCycles()->GetByID(id) : nullptr;
        return item ? item->GetName() : nullptr;
    }
    case Refers::SurchargeType: {
        ISurchargeType* item = data->GetSurchargeTypes() ? data->GetSurchargeTypes()->GetByID(id) : nullptr;
        return item ? item->GetName() : nullptr;
    }
    case Refers::LeaveType: {
        ILeaveType* item = data->GetLeaveTypes() ? data->GetLeaveTypes()->GetByID(id) : nullptr;
        return item ? item->GetName() : nullptr;
    }
    case Refers::WorkingTimeModel: {
        IWorkingTimeModel* item = data->GetWorkingTimeModels() ? data->GetWorkingTimeModels()->GetByID(id) : nullptr;
        return item ? item->GetName() : nullptr;
    }
    }
    return nullptr;
}

// The shift type of the exception's day: the element of its assignment on
// the exception's date and plan type, when there is exactly one.
std::int32_t ExceptionShiftTypeId(IShiftCycleException& exception)
{
    IShiftCycleAssignment* assignment = exception.GetShiftCycleAssignment();
    if (assignment == nullptr)
        return -1;
    const std::uint32_t date = exception.GetDate();
    // The count is asked first because GetCycleDays below is given room for a single element. No
    // day or several days give -1, and the description then has no shift type.
    if (assignment->GetCycleDayCount(date, date, exception.GetPlanType(), false) != 1)
        return -1;
    IShiftCycleElement* element = nullptr;
    if (assignment->GetCycleDays(nullptr, &element, date, date, exception.GetPlanType(), false) != 1 ||
        element == nullptr)
        return -1;
    IShiftType* shiftType = element->GetShiftType();
    return shiftType ? shiftType->GetID() : -1;
}

} // namespace

int ChangeLogTableStringId(std::u16string_view table)
{
    for (const TableName& entry : kTables)
        if (entry.table == table)
            return entry.stringId;
    return 0;
}

int ChangeLogOperationStringId(std::u16string_view operation)
{
    if (operation == u"create")
        return 11020;
    if (operation == u"update")
        return 11021;
    if (operation == u"delete")
        return 11022;
    if (operation == u"undelete")
        return 11023;
    return 0;
}

// Copies the two sort keys out of the record, so ChangeLogEntryBefore does not have to reach into
// it. A null record gives an entry with its default values.
ChangeLogEntry MakeChangeLogEntry(qmt_rest_api::IApiScheduleChangeLogRecord* record)
{
    ChangeLogEntry entry;
    entry.record = record;
    if (record != nullptr) {
        entry.createdAt = Text(record->GetCreatedAt());
        entry.id = record->GetID();
    }
    return entry;
}

bool ChangeLogEntryBefore(const ChangeLogEntry& a, const ChangeLogEntry& b)
{
    // Greater time first puts the newest on top. The times are compared as text, which follows the
    // calendar while all are written in one year-first, fixed-width form. Equal times fall back to
    // the higher id, and two equal entries return false both ways, as a sort predicate must.
    if (a.createdAt != b.createdAt)
        return a.createdAt > b.createdAt;
    return a.id > b.id;
}

bool ChangeLogPaging::CanGoForward() const
{
    if (offset < 0)
        return false;
    // A negative total sets no limit. Otherwise the next page must hold something: with pageSize
    // 50 and total 120, offset 50 gives 100 < 120 and may go on, offset 100 gives 150 and may not.
    // The sum is made in 64 bits so that it cannot overflow.
    return total < 0 || std::int64_t(offset) + pageSize < total;
}

std::int32_t ChangeLogPaging::PreviousOffset() const
{
    // Stops at the start: offset 30 with pageSize 50 gives 0, not -20.
    return std::max(0, offset - pageSize);
}

ChangeLogPaging::Step ChangeLogPaging::NextPage() const
{
    Step step;
    // Only works out the step; offset itself is not changed here. With pageSize 50 and 100 records
    // loaded, offset 0 leads to 50 with no load, and offset 50 leads to 100, the first record not
    // yet loaded, so load is true.
    step.offset = std::max(0, offset) + pageSize;
    step.load = std::size_t(step.offset) >= loaded;
    return step;
}

std::pair<std::size_t, std::size_t> ChangeLogPageRange(const ChangeLogPaging& paging)
{
    if (paging.offset < 0 || paging.pageSize <= 0)
        return {0, 0};
    // Half-open range [first, last) of loaded records, both ends held to loaded. With 120 loaded
    // and pageSize 50, offset 100 gives {100, 120} and offset 150 gives {120, 120}, an empty page.
    const std::size_t first = std::min(std::size_t(paging.offset), paging.loaded);
    const std::size_t last = std::min(first + std::size_t(paging.pageSize), paging.loaded);
    return {first, last};
}

std::u16string ChangeLogTimeText(std::u16string_view createdAt, std::u16string_view dateFormat,
                                 std::u16string_view timeFormat, bool utc, std::u16string_view utcSuffix)
{
    DayNumber date = 0;
    qmt_date_time::TTime time;
    // Sixteen characters cover a ten-character date, one separator and HH:MM; what follows, such
    // as seconds, is cut off. A shorter text is taken as it is, and one that does not parse gives
    // an empty cell.
    if (!qmt_date_time::ParseDateTime(createdAt.substr(0, 16), date, time))
        return {};
    // Date and time are converted together, since the local day can differ: 23:30 UTC is 01:30 on
    // the next day at two hours ahead.
    if (!utc)
        qmt_date_time::UtcToLocalDateTime(date, time);
    // Copies, because a string_view need not end in a null character and the formatters take a
    // plain pointer. An empty format is passed on as null.
    const std::u16string dateText(dateFormat);
    const std::u16string timeText(timeFormat);
    std::u16string cell = FormatDate(date, dateText.empty() ? nullptr : dateText.c_str());
    cell += u", ";
    cell += time.Format(timeText.empty() ? nullptr : timeText.c_str());
    if (utc)
        cell += utcSuffix;
    return cell;
}

CChangeLogDescriber::CChangeLogDescriber(qmt_data::IData* data,
                                         const std::vector<qmt_rest_api::IApiScheduleCollaborator*>& collaborators,
                                         std::u16string_view employeeFormat, std::u16string dateFormat,
                                         std::function<std::u16string(int)> text)
    : m_data(data), m_dateFormat(std::move(dateFormat)), m_text(std::move(text))
{
    for (qmt_rest_api::IApiScheduleCollaborator* collaborator : collaborators)
        if (collaborator != nullptr)
            m_emails.emplace(collaborator->GetID(), Text(collaborator->GetEmail()));
    try {
        // An employee format that SetFormat rejects by throwing is replaced by the default
        // template, so it does not make the constructor fail.
        m_employeeFormat.SetFormat(std::u16string(employeeFormat), qmt_toolkit::kDefaultEmployeeTemplate);
    } catch (...) {
        m_employeeFormat.SetFormat(qmt_toolkit::kDefaultEmployeeTemplate, qmt_toolkit::kDefaultEmployeeTemplate);
    }
}

std::u16string CChangeLogDescriber::CollaboratorEmail(std::int32_t collaboratorId) const
{
    const auto found = m_emails.find(collaboratorId);
    return found != m_emails.end() ? found->second : std::u16string();
}

std::u16string CChangeLogDescriber::Label(int id) const
{
    // A text is asked for once per id and then kept, even when it is empty because no text
    // function was given.
    auto found = m_labels.find(id);
    if (found == m_labels.end())
        found = m_labels.emplace(id, m_text ? m_text(id) : std::u16string()).first;
    return found->second;
}

// Finds the item a log record speaks of as it is in the data now. Top-level tables are looked up
// directly, children of employees and groups first through the owner named in details.
// data_holiday and data_user_setting have no branch and end in null; Describe turns them away
// beforehand. A new table needs a row in kTables as well as a branch here, or its records other
// than deletions stay without a description.
IItem* CChangeLogDescriber::FindCurrentItem(IData* data, std::u16string_view table, std::int32_t id,
                                            const qmt_json::CJSONObject* details)
{
    if (data == nullptr)
        return nullptr;
    using namespace qmt_toolkit;
    if (table == u"data_employee")
        return ById(data->GetEmployees(), id);
    if (table == u"data_group")
        return ById(data->GetGroups(), id);
    if (table == u"data_user_specification")
        return ById(data->GetUserPermits(), id);
    if (table == u"data_group_access")
        return ById(data->GetGroupAccesses(), id);
    if (table == u"data_employee_access")
        return ById(data->GetEmployeeAccesses(), id);
    if (table == u"data_leave_type")
        return ById(data->GetLeaveTypes(), id);
    if (table == u"data_working_time_model")
        return ById(data->GetWorkingTimeModels(), id);
    if (table == u"data_shift_type")
        return ById(data->GetShiftTypes(), id);
    if (table == u"data_shift_cycle")
        return ById(data->GetShiftCycles(), id);
    if (table == u"data_workplace")
        return ById(data->GetWorkplaces(), id);
    if (table == u"data_surcharge_type")
        return ById(data->GetSurchargeTypes(), id);
    if (table == u"data_fixed_shift")
        return EmployeeChild(data, id, details, &IEmployee::GetFixedShifts, FindFixedShiftByID);
    if (table == u"data_modified_shift")
        return EmployeeChild(data, id, details, &IEmployee::GetModifiedShifts, FindModifiedShiftByID);
    if (table == u"data_custom_shift")
        return EmployeeChild(data, id, details, &IEmployee::GetCustomShifts, FindCustomShiftByID);
    if (table == u"data_shift_type_restriction")
        return EmployeeChild(data, id, details, &IEmployee::GetShiftTypeRestrictions,
                             FindShiftTypeRestrictionByID);
    if (table == u"data_shift_cycle_assignment")
        return EmployeeChild(data, id, details, &IEmployee::GetShiftCycleAssignments,
                             FindShiftCycleAssignmentByID);
    if (table == u"data_absence")
        return EmployeeChild(data, id, details, &IEmployee::GetAbsences, FindAbsenceByID);
    if (table == u"data_note")
        return EmployeeChild(data, id, details, &IEmployee::GetNotes, FindNoteByID);
    if (table == u"data_leave_entitlement")
        return EmployeeChild(data, id, details, &IEmployee::GetLeaveEntitlements, FindLeaveEntitlementByID);
    if (table == u"data_booking")
        return EmployeeChild(data, id, details, &IEmployee::GetBookings, FindBookingByID);
    if (table == u"data_employment_period")
        return EmployeeChild(data, id, details, &IEmployee::GetEmploymentPeriods, FindEmploymentPeriodByID);
    if (table == u"data_individual_working_time")
        return EmployeeChild(data, id, details, &IEmployee::GetIndividualWorkingTimes,
                             FindIndividualWorkingTimeByID);
    if (table == u"data_membership")
        return EmployeeChild(data, id, details, &IEmployee::GetMemberships, FindMembershipByID);
    if (table == u"data_special_period")
        return GroupChild(data, id, details, &IGroup::GetSpecialPeriods, FindSpecialPeriodByID);
    if (table == u"data_leave_ban")
        return GroupChild(data, id, details, &IGroup::GetLeaveBans, FindLeaveBanByID);
    if (table == u"data_shift_requirement")
        return GroupChild(data, id, details, &IGroup::GetShiftRequirements, FindShiftRequirementByID);
    if (table == u"data_special_shift_requirement")
        return GroupChild(data, id, details, &IGroup::GetSpecialShiftRequirements,
                          FindSpecialShiftRequirementByID);
    if (table == u"data_shift_cycle_element") {
        if (IShiftCycle* cycle = data->GetShiftCycles()
                                     ? data->GetShiftCycles()->GetByID(OwnerId(details, u"shift_cycle_id"))
                                     : nullptr;
            cycle != nullptr)
            if (IItem* item = ById(cycle->GetElements(), id))
                return item;
        return FindShiftCycleElementByID(data, id);
    }
    if (table == u"data_shift_cycle_exception")
        return FindShiftCycleExceptionByID(data, id);
    return nullptr;
}

// A deletion is described from the JSON logged with it. Any other operation is described from the
// item's present state, so an old update shows today's values, and a record whose item has since
// gone gets an empty text. Without data only deletions are described.
std::u16string CChangeLogDescriber::Describe(qmt_rest_api::IApiScheduleChangeLogRecord& record) const
{
    const std::u16string table = Text(record.GetTableName());
    if (ChangeLogTableStringId(table) == 0 || table == u"data_holiday" || table == u"data_user_setting")
        return {};
    try {
        const std::u16string details = Text(record.GetDetails());
        // The parsers are given pointers into details and text, so both strings must stay alive
        // and unchanged while the parsers are used.
        qmt_json::CJSONParser detailsParser(details.data(), details.size());
        const qmt_json::CJSONObject* logged = nullptr;
        if (!details.empty())
            logged = dynamic_cast<const qmt_json::CJSONObject*>(detailsParser.Parse());
        IItem* current = nullptr;
        std::u16string text;
        if (Text(record.GetOperation()) == u"delete") {
            text = details;
        } else {
            current = FindCurrentItem(m_data, table, record.GetRecordID(), logged);
            if (current == nullptr)
                return {};
            text = Text(current->ToJSONString());
        }
        qmt_json::CJSONParser parser(text.data(), text.size());
        const auto* object = dynamic_cast<const qmt_json::CJSONObject*>(parser.Parse());
        if (object == nullptr)
            return {};
        return DescribeObject(table, record.GetRecordID(), *object, current);
    } catch (...) {
        return {};
    }
}

// Builds parts of the form label: value, joined by semicolons. A data_absence object with a valid
// date, employee_id 7 and leave_type_id 3 gives the labels 11059, 11051 and 11054 in this order.
// current is null for a deletion, where the object alone has to supply the ids.
std::u16string CChangeLogDescriber::DescribeObject(std::u16string_view table, std::int32_t recordId,
                                                   const qmt_json::CJSONObject& object, IItem* current) const
{
    std::u16string description;
    const auto add = [&](int labelId, std::u16string_view value) {
        if (!description.empty())
            description += u"; ";
        description += Label(labelId);
        description += u": ";
        description += value;
    };
    if (HasDate(table) && object.Find(u"date") != nullptr) {
        const qmt_json::CJSONValue* value = object.Find(u"date");
        std::u16string dateText;
        if (const auto* string = dynamic_cast<const qmt_json::CJSONString*>(value))
            dateText = string->text;
        const DayNumber date = ParseDate(dateText, kUtcDateFormat);
        if (date > 1)
            add(11059, FormatDate(date, m_dateFormat.empty() ? nullptr : m_dateFormat.c_str()));
    }
    // An unknown collaborator adds nothing, unlike the items below, where a missing name gets a
    // substitute text.
    if (const std::int32_t collaborator = object.GetInt(u"collaborator_id", -1); collaborator > 0) {
        if (const auto found = m_emails.find(collaborator); found != m_emails.end())
            add(11050, found->second);
    }
    // An exception takes its employee, cycle and shift type from the live item. For a deletion
    // current is null, the cast gives null, and the ids are then read from the logged object's
    // members.
    auto* exception = table == u"data_shift_cycle_exception" ? dynamic_cast<IShiftCycleException*>(current)
                                                              : nullptr;
    for (const DescriptionItem& item : kItems) {
        std::int32_t id = -1;
        if (table == item.ownTable) {
            id = recordId;
        } else if (exception != nullptr && item.refers == Refers::Employee) {
            id = exception->GetEmployee() ? exception->GetEmployee()->GetID() : -1;
        } else if (exception != nullptr && item.refers == Refers::ShiftCycle) {
            id = exception->GetShiftCycle() ? exception->GetShiftCycle()->GetID() : -1;
        } else if (exception != nullptr && item.refers == Refers::ShiftType) {
            id = ExceptionShiftTypeId(*exception);
        } else if (!item.key.empty() && object.Find(item.key) != nullptr) {
            id = object.GetInt(item.key, -1);
        }
        // -1 is left when no source named an id; an id of 0 counts as none too.
        if (id <= 0)
            continue;
        std::u16string employeeName;
        const char16_t* name = m_data ? NameOf(m_data, item.refers, id, m_employeeFormat, employeeName) : nullptr;
        // An id without a name in the data still gets its label, with text 11041 in place of the
        // name. The string from Label is a temporary that lives until add returns, long enough for
        // the view.
        add(item.labelId, name != nullptr ? std::u16string_view(name) : std::u16string_view(Label(kMissingItemStringId)));
    }
    return description;
}

} // namespace qmt_account
