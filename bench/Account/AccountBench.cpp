// What a planner waits for when the change log shows a page: 1,000 records
// of the generated schedule of 500 employees over three years, sorted newest
// first, each with its time cell and its description (the item's date and
// the names of the employee, shift type, workplace, leave type and group it
// refers to). Goal: 200 ms a page.
//
// The dialog's way: sort keys taken once per record, the logged item found
// through the data module's id indexes (its owner named in the logged
// details), the employee template parsed once. The reference does the same
// work the plain way: sort comparing the records' texts afresh, every child
// item found by walking all employees, the employee template parsed for
// every name.

#include "ChangeLogRules.h"
#include "Data.h"
#include "DataDocument.h"

#include <EmployeeLists.h>
#include <JSONObject.h>
#include <JSONParser.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_shifts.h>
#include <qmt_data_workplaces.h>
#include <qmt_rest_api.h>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kEmployees = 500;
// Three years of 365 days give 1,095 days; a leap day is not counted.
constexpr int kDays = 3 * 365;
constexpr std::size_t kPage = 1000;

qmt_data::CData& Schedule()
{
    static qmt_data::CData data;
    // The initializer of a function-local static runs once, so both benchmarks ask the same loaded
    // schedule. `data` is declared first because the lambda fills it.
    static const bool loaded = [] {
        vm::bench::GeneratorOptions options;
        options.employees = kEmployees;
        options.days = kDays;
        const std::string body = vm::bench::generateDataDocument(options);
        return data.LoadUtf8(body.data(), body.size(), true, nullptr, nullptr);
    }();
    static_cast<void>(loaded);
    return data;
}

// Serves a change log record from plain fields. The text getters return pointers into the strings,
// which hold only while the record is neither changed nor moved; Page() therefore hands out its
// vector only once it is complete.
class Record final : public qmt_rest_api::IApiScheduleChangeLogRecord
{
public:
    std::int32_t GetID() override { return id; }
    std::int32_t GetScheduleID() override { return 1; }
    const char16_t* GetTableName() override { return table.c_str(); }
    std::int32_t GetRecordID() override { return recordId; }
    std::int32_t GetCollaboratorID() override { return 1; }
    const char16_t* GetOperation() override { return operation.c_str(); }
    const char16_t* GetDetails() override { return details.c_str(); }
    const char16_t* GetCreatedAt() override { return createdAt.c_str(); }
    // The static vector in Page() owns the records, so releasing one must not free it.
    void Release() override {}

    std::int32_t id = 0;
    std::u16string table;
    std::int32_t recordId = 0;
    std::u16string operation;
    std::u16string details;
    std::u16string createdAt;
};

// Widens byte by byte without decoding UTF-8, so it suits only ASCII such as the time stamps and
// numbers passed here.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// A page as an owner sees it after a busy week: updated fixed shifts and
// absences of employees spread over the staff list, some updated
// employees, and deleted fixed shifts, in the service's order of arrival.
std::vector<Record>& Page()
{
    // Built on the first call. Both benchmarks call Page() before their timed loops, so generating
    // the schedule and the records is not measured.
    static std::vector<Record> records = [] {
        qmt_data::IData& data = Schedule();
        std::vector<Record> page;
        // The fixed seed makes the generator yield the same sequence in every run.
        std::mt19937 random(7);
        qmt_data::IEmployees* employees = data.GetEmployees();
        const std::int32_t count = employees->GetCount();
        for (std::size_t i = 0; i < kPage; ++i) {
            Record record;
            record.id = std::int32_t(i + 1);
            char stamp[32];
            // Days stay within 1 to 28, and each field is zero-padded to a fixed width, so
            // comparing the texts character by character also compares the times.
            std::snprintf(stamp, sizeof stamp, "2026-03-%02d %02d:%02d:%02d", int(1 + random() % 28),
                          int(random() % 24), int(random() % 60), int(random() % 60));
            record.createdAt = Wide(stamp);
            qmt_data::IEmployee* employee = employees->GetAt(std::int32_t(random() % std::uint32_t(count)));
            qmt_data::IItem* item = nullptr;
            // Of every five records, remainders 0, 1 and 4 ask for a fixed shift, 2 for an absence
            // and 3 for the employee. An employee without the wanted kind falls through to the
            // next case, and the last one needs no child item, so `item` is set on every path.
            switch (i % 5) {
            case 0:
            case 1:
            case 4:
                if (employee->GetFixedShifts()->GetCount() > 0) {
                    record.table = u"data_fixed_shift";
                    item = employee->GetFixedShifts()->GetAt(random() % employee->GetFixedShifts()->GetCount());
                    break;
                }
                [[fallthrough]];
            case 2:
                if (employee->GetAbsences()->GetCount() > 0) {
                    record.table = u"data_absence";
                    item = employee->GetAbsences()->GetAt(std::int32_t(random() % std::uint32_t(employee->GetAbsences()->GetCount())));
                    break;
                }
                [[fallthrough]];
            default:
                record.table = u"data_employee";
                item = employee;
            }
            record.recordId = item->GetID();
            // The details carry the item's JSON, from which the reference describes a deleted
            // record without a lookup.
            record.details = item->ToJSONString();
            // The operation follows the index, not the table: a record with remainder 4 stays a
            // delete even if it fell through to an absence or an employee.
            record.operation = i % 5 == 4 ? u"delete" : u"update";
            page.push_back(std::move(record));
        }
        return page;
    }();
    return records;
}

std::vector<qmt_rest_api::IApiScheduleCollaborator*> NoCollaborators()
{
    return {};
}

// Gives a label's number as its text, for example "#11059" for 11059, so no language resources are
// needed.
std::u16string Label(int id)
{
    return u"#" + Wide(std::to_string(id));
}

void BM_ChangeLogPage(benchmark::State& state)
{
    qmt_data::IData& data = Schedule();
    std::vector<Record>& page = Page();
    for (auto _ : state) {
        // Entries and describer are made anew in each round, so their preparation counts towards
        // the time of a page.
        std::vector<qmt_account::ChangeLogEntry> entries;
        entries.reserve(page.size());
        for (Record& record : page)
            entries.push_back(qmt_account::MakeChangeLogEntry(&record));
        std::stable_sort(entries.begin(), entries.end(), qmt_account::ChangeLogEntryBefore);
        qmt_account::CChangeLogDescriber describer(&data, NoCollaborators(), qmt_toolkit::kDefaultEmployeeTemplate,
                                                   u"d.m.Y", Label);
        // Summing the lengths uses every text produced, and DoNotOptimize keeps the sum, so the
        // work cannot be dropped as unused.
        std::size_t chars = 0;
        for (const qmt_account::ChangeLogEntry& entry : entries) {
            chars += qmt_account::ChangeLogTimeText(entry.createdAt, u"d.m.Y", u"H:i", true, u" UTC").size();
            chars += describer.Describe(*entry.record).size();
        }
        benchmark::DoNotOptimize(chars);
    }
    // Makes items_per_second the number of records described per second.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(page.size()));
}
BENCHMARK(BM_ChangeLogPage)->Unit(benchmark::kMillisecond);

// ---- the reference

const char16_t* Name(qmt_data::IItem* item)
{
    // Tries the three named types in turn. Any other item, or a null one, gives an empty text.
    if (auto* shiftType = dynamic_cast<qmt_data::IShiftType*>(item))
        return shiftType->GetName();
    if (auto* workplace = dynamic_cast<qmt_data::IWorkplace*>(item))
        return workplace->GetName();
    if (auto* leaveType = dynamic_cast<qmt_data::ILeaveType*>(item))
        return leaveType->GetName();
    return u"";
}

template <typename Item, typename Collection> Item* Walk(Collection* collection, std::int32_t id)
{
    // A linear search: an item in place 400 costs 400 GetID calls. A null collection skips the
    // loop and gives null, like an id that is not found.
    for (std::int32_t i = 0; collection != nullptr && i < std::int32_t(collection->GetCount()); ++i)
        if (Item* item = collection->GetAt(i); item->GetID() == id)
            return item;
    return nullptr;
}

std::u16string ReferenceDescribe(qmt_data::IData& data, qmt_rest_api::IApiScheduleChangeLogRecord& record)
{
    const std::u16string table = record.GetTableName();
    std::u16string text;
    // A deleted item is described from the logged details; any other record from the item's
    // present state in the schedule.
    if (std::u16string(record.GetOperation()) == u"delete") {
        text = record.GetDetails();
    } else {
        qmt_data::IItem* item = nullptr;
        if (table == u"data_employee")
            item = Walk<qmt_data::IEmployee>(data.GetEmployees(), record.GetRecordID());
        else if (table == u"data_fixed_shift")
            item = qmt_toolkit::FindFixedShiftByID(&data, record.GetRecordID());
        else if (table == u"data_absence")
            item = qmt_toolkit::FindAbsenceByID(&data, record.GetRecordID());
        // An unknown table or an id no longer in the schedule ends here with an empty description.
        if (item == nullptr)
            return {};
        text = item->ToJSONString();
    }
    qmt_json::CJSONParser parser(text.data(), text.size());
    const auto* object = dynamic_cast<const qmt_json::CJSONObject*>(parser.Parse());
    if (object == nullptr)
        return {};
    std::u16string description;
    // Puts "; " between parts but not before the first, as in "#11059: 05.03.2026; #11053: Early".
    const auto add = [&](int label, std::u16string_view value) {
        if (!description.empty())
            description += u"; ";
        description += Label(label) + u": ";
        description += value;
    };
    // A date that is missing, not a string, or parsed to a day number of 1 or less adds no part.
    if (const auto* date = dynamic_cast<const qmt_json::CJSONString*>(object->Find(u"date")))
        if (const DayNumber day = ParseDate(date->text, u"Y-m-d"); day > 1)
            add(11059, FormatDate(day, u"d.m.Y"));
    // An employee record refers to itself, so its own id is used; others name their owner in the
    // JSON. The default of -1 fails the test below when the key is missing.
    const std::int32_t employeeId =
        table == u"data_employee" ? record.GetRecordID() : object->GetInt(u"employee_id", -1);
    if (employeeId > 0) {
        qmt_data::IEmployee* employee = Walk<qmt_data::IEmployee>(data.GetEmployees(), employeeId);
        add(11051, employee ? qmt_toolkit::FormatEmployeeName(employee, qmt_toolkit::kDefaultEmployeeTemplate,
                                                              qmt_toolkit::kDefaultEmployeeTemplate)
                            : Label(11041));
    }
    // The order here is the order of the parts in the text. The label also picks the collection
    // below, where anything but 11053 and 11056 is looked up among the leave types, so a new row
    // needs its own branch.
    const std::pair<int, const char16_t*> references[] = {
        {11053, u"shift_type_id"}, {11056, u"workplace_id"}, {11054, u"leave_type_id"}};
    for (const auto& [label, key] : references) {
        const std::int32_t id = object->GetInt(key, -1);
        // No positive id means no reference and no part, whereas a positive id that is not found
        // still gets a part, with label 11041 as its value.
        if (id <= 0)
            continue;
        qmt_data::IItem* item = nullptr;
        if (label == 11053)
            item = Walk<qmt_data::IShiftType>(data.GetShiftTypes(), id);
        else if (label == 11056)
            item = Walk<qmt_data::IWorkplace>(data.GetWorkplaces(), id);
        else
            item = Walk<qmt_data::ILeaveType>(data.GetLeaveTypes(), id);
        add(label, item ? std::u16string(Name(item)) : Label(11041));
    }
    return description;
}

void BM_ChangeLogPageReference(benchmark::State& state)
{
    qmt_data::IData& data = Schedule();
    std::vector<Record>& page = Page();
    for (auto _ : state) {
        // Sorting pointers leaves the shared page in its order of arrival for the next round.
        std::vector<qmt_rest_api::IApiScheduleChangeLogRecord*> records;
        for (Record& record : page)
            records.push_back(&record);
        // Copies both texts at every comparison, which is the cost this reference is meant to
        // show.
        std::stable_sort(records.begin(), records.end(), [](auto* a, auto* b) {
            const std::u16string left = a->GetCreatedAt();
            const std::u16string right = b->GetCreatedAt();
            // Newest first: "2026-03-09 08:00:00" comes before "2026-03-02 23:59:59". Equal times
            // put the higher id first, and as ids are unique no two records tie.
            return left != right ? left > right : a->GetID() > b->GetID();
        });
        std::size_t chars = 0;
        for (qmt_rest_api::IApiScheduleChangeLogRecord* record : records) {
            // Formats the time with the same arguments as BM_ChangeLogPage, so the two differ in
            // sorting and describing.
            chars += qmt_account::ChangeLogTimeText(record->GetCreatedAt(), u"d.m.Y", u"H:i", true, u" UTC").size();
            chars += ReferenceDescribe(data, *record).size();
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(page.size()));
}
BENCHMARK(BM_ChangeLogPageReference)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
