// What a planner waits for in the organisation dialogs of a big schedule:
// the in-use check that a deletion asks before its question (shift type,
// workplace, leave type, shift cycle), on the generated schedule of 500
// employees over three years loaded into the data module, and the sorted
// list of 500 shift types that the shift-type list shows when it opens.
//
// Each in-use check runs for an item that nothing refers to, so that it
// walks everything (its worst case; a hit stops at once), beside a reference
// that does the same test the plain way: every child collection copied into
// a vector first (GetCount and GetItems), then scanned. The list runs beside
// a reference sort that calls the collator on every comparison.

#include "Data.h"
#include "DataDocument.h"
#include "InUse.h"
#include "SortedLists.h"

#include <Collation.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_shifts.h>
#include <qmt_data_transaction_log.h>
#include <qmt_data_workplaces.h>
#include <string>

namespace {

// Ready compares the loaded employee count with this number, so the generator has to deliver
// exactly as many employees as it is asked for.
constexpr int kEmployees = 500;
constexpr int kDays = 3 * 365;
// Also the modulus that scatters the list's names in ShiftTypeList. It shares no factor with 7919,
// which keeps all the names distinct; a multiple of 7919 would give every item the same name.
constexpr int kListShiftTypes = 500;

// Ids of the items that nobody refers to, added after the generated ones.
constexpr std::int32_t kUnusedId = 900000;

// Widens byte by byte without decoding, so a multi-byte UTF-8 character would come out as several
// wrong units.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end()); // the added texts are ASCII
}

// Builds the schedule on the first call and hands the same object to every later one, so both
// in-use benchmarks walk identical data. A failed load is not retried and not reported here; Ready
// notices it from the contents.
qmt_data::CData& Schedule()
{
    static qmt_data::CData data;
    static const bool loaded = [] {
        vm::bench::GeneratorOptions options;
        options.employees = kEmployees;
        options.days = kDays;
        const std::string body = vm::bench::generateDataDocument(options);
        if (!data.LoadUtf8(body.data(), body.size(), true, nullptr, nullptr))
            return false;
        const std::string id = std::to_string(kUnusedId);
        // One id serves all four kinds, since each kind is looked up in its own collection. The
        // update only adds the items and makes nothing point at them, which is what keeps every
        // check from ending early.
        const std::string unused =
            R"({"workplace": {"cu": [{"id": )" + id + R"(, "name": "Unused", "short_name": "U", "position": 99}]},
                "leave_type": {"cu": [{"id": )" + id + R"(, "name": "Unused", "short_name": "U", "position": 99}]},
                "shift_type": {"cu": [{"id": )" + id + R"(, "name": "Unused", "short_name": "U", "position": 99}]},
                "shift_cycle": {"cu": [{"id": )" + id + R"(, "name": "Unused", "position": 99, "length": 1, "unit": 1}]}})";
        // A null log counts as failure. Otherwise the log is handed to the caller, who has no use
        // for it here and releases it straight away.
        qmt_data::ITransactionLog* log = data.Apply(Wide(unused).c_str(), false, nullptr, nullptr);
        if (log == nullptr)
            return false;
        log->Release();
        return true;
    }();
    static_cast<void>(loaded);
    return data;
}

// The reference: every collection copied, then scanned.
template <typename Item, typename Collection> std::vector<Item*> Copy(Collection* collection)
{
    // A null collection gives an empty vector, so callers can pass a getter's result without
    // testing it.
    std::vector<Item*> items(collection != nullptr ? collection->GetCount() : 0);
    // GetItems returns how many pointers it wrote; shrinking to that count keeps unfilled null
    // entries out of the scans, which dereference every pointer.
    if (!items.empty())
        items.resize(collection->GetItems(items.data()));
    return items;
}

// The employee list is copied in full before the first test, even if that test already succeeds;
// only the scan stops at a hit.
template <typename Test> bool ReferenceAnyEmployee(qmt_data::IData& data, Test test)
{
    for (qmt_data::IEmployee* employee : Copy<qmt_data::IEmployee>(data.GetEmployees())) {
        if (test(employee))
            return true;
    }
    return false;
}

// Callers pass either a type or a place and null for the other. The null tests matter: without
// them, an element that has no workplace would equal a null place and count as a use.
bool ReferenceCycleElementUses(qmt_data::IData& data, qmt_data::IShiftType* type, qmt_data::IWorkplace* place)
{
    for (qmt_data::IShiftCycle* cycle : Copy<qmt_data::IShiftCycle>(data.GetShiftCycles())) {
        for (qmt_data::IShiftCycleElement* element : Copy<qmt_data::IShiftCycleElement>(cycle->GetElements())) {
            if ((type != nullptr && element->GetShiftType() == type) ||
                (place != nullptr && element->GetWorkplace() == place))
                return true;
        }
    }
    return false;
}

// Shift has to be named by the caller because it can't be deduced from the collection. Match is a
// generic lambda, so one predicate serves fixed, modified and custom shifts alike.
template <typename Shift, typename Collection, typename Match> bool AnyCopied(Collection* shifts, Match match)
{
    for (Shift* shift : Copy<Shift>(shifts)) {
        // Only plan types 0 and 1 count as a use. The match comes first, so the plan type is not
        // even read for shifts of another item.
        if (match(shift) && (shift->GetPlanType() == 0 || shift->GetPlanType() == 1))
            return true;
    }
    return false;
}

// The values 0 to 3 are the benchmark arguments and also the index into the table in KindName, so
// a new kind or another order has to be carried through both, and through the two switches.
enum Kind
{
    ShiftType,
    Workplace,
    LeaveType,
    ShiftCycle,
};

// The item is looked up by id inside the timed call. ReferenceInUse does the same, so the lookup
// weighs on both sides.
bool InUse(qmt_data::CData& data, int kind)
{
    switch (kind) {
    case ShiftType:
        return qmt_masterdata::IsShiftTypeInUse(&data, data.GetShiftTypes()->GetByID(kUnusedId));
    case Workplace:
        return qmt_masterdata::IsWorkplaceInUse(&data, data.GetWorkplaces()->GetByID(kUnusedId));
    case LeaveType:
        return qmt_masterdata::IsLeaveTypeInUse(&data, data.GetLeaveTypes()->GetByID(kUnusedId));
    default:
        return qmt_masterdata::IsShiftCycleInUse(&data, data.GetShiftCycles()->GetByID(kUnusedId));
    }
}

// Shift types and workplaces are sought in the cycle elements first and then per employee; leave
// types and cycles are sought per employee only. The || chains and early returns end the search at
// the first hit.
bool ReferenceInUse(qmt_data::CData& data, int kind)
{
    switch (kind) {
    case ShiftType: {
        qmt_data::IShiftType* type = data.GetShiftTypes()->GetByID(kUnusedId);
        const auto same = [type](auto* shift) { return shift->GetShiftType() == type; };
        return ReferenceCycleElementUses(data, type, nullptr) || ReferenceAnyEmployee(data, [&](qmt_data::IEmployee* e) {
                   return AnyCopied<qmt_data::IFixedShift>(e->GetFixedShifts(), same) ||
                          AnyCopied<qmt_data::IModifiedShift>(e->GetModifiedShifts(), same);
               });
    }
    case Workplace: {
        qmt_data::IWorkplace* place = data.GetWorkplaces()->GetByID(kUnusedId);
        const auto same = [place](auto* shift) { return shift->GetWorkplace() == place; };
        return ReferenceCycleElementUses(data, nullptr, place) || ReferenceAnyEmployee(data, [&](qmt_data::IEmployee* e) {
                   return AnyCopied<qmt_data::IFixedShift>(e->GetFixedShifts(), same) ||
                          AnyCopied<qmt_data::IModifiedShift>(e->GetModifiedShifts(), same) ||
                          AnyCopied<qmt_data::ICustomShift>(e->GetCustomShifts(), same);
               });
    }
    // Both entitlements and absences can hold a leave type, and neither is filtered by plan type.
    case LeaveType: {
        qmt_data::ILeaveType* type = data.GetLeaveTypes()->GetByID(kUnusedId);
        return ReferenceAnyEmployee(data, [&](qmt_data::IEmployee* e) {
            for (auto* entitlement : Copy<qmt_data::ILeaveEntitlement>(e->GetLeaveEntitlements()))
                if (entitlement->GetLeaveType() == type)
                    return true;
            for (auto* absence : Copy<qmt_data::IAbsence>(e->GetAbsences()))
                if (absence->GetLeaveType() == type)
                    return true;
            return false;
        });
    }
    default: {
        qmt_data::IShiftCycle* cycle = data.GetShiftCycles()->GetByID(kUnusedId);
        return ReferenceAnyEmployee(data, [&](qmt_data::IEmployee* e) {
            for (auto* assignment : Copy<qmt_data::IShiftCycleAssignment>(e->GetShiftCycleAssignments()))
                if (assignment->GetShiftCycle() == cycle)
                    return true;
            return false;
        });
    }
    }
}

// The index is not checked; the registered range ShiftType to ShiftCycle keeps it within the four
// names.
const char* KindName(int kind)
{
    static const char* const names[] = {"shift type", "workplace", "leave type", "shift cycle"};
    return names[kind];
}

// The employee count shows whether the base document loaded, the lookup whether the later update
// was applied. On false the error is already set and the caller just returns.
bool Ready(benchmark::State& state, qmt_data::CData& data)
{
    if (data.GetEmployees()->GetCount() != kEmployees || data.GetShiftTypes()->GetByID(kUnusedId) == nullptr) {
        state.SkipWithError("the generated schedule did not load");
        return false;
    }
    return true;
}

// Times one way of checking (the program's or the reference) for the kind
// of range(0).
void RunInUseCheck(benchmark::State& state, bool (*check)(qmt_data::CData& data, int kind))
{
    // Fetched before the loop, so the one-time load stays out of the measured time.
    qmt_data::CData& data = Schedule();
    if (!Ready(state, data))
        return;
    const int kind = int(state.range(0));
    state.SetLabel(KindName(kind));
    for (auto _ : state) {
        // A hit would end the walk early and make the time meaningless, so the run is given up
        // instead of reported.
        if (check(data, kind)) {
            state.SkipWithError("the unused item was found in use");
            return;
        }
    }
}

void BM_InUseCheck(benchmark::State& state)
{
    RunInUseCheck(state, InUse);
}
// Gives four runs, with arguments 0, 1, 2 and 3, each labelled by KindName.
BENCHMARK(BM_InUseCheck)->DenseRange(ShiftType, ShiftCycle)->Unit(benchmark::kMillisecond);

void BM_InUseCheckReference(benchmark::State& state)
{
    RunInUseCheck(state, ReferenceInUse);
}
BENCHMARK(BM_InUseCheckReference)->DenseRange(ShiftType, ShiftCycle)->Unit(benchmark::kMillisecond);

// 500 shift types whose names share long prefixes, in three positions.
qmt_data::CData& ShiftTypeList()
{
    static qmt_data::CData data;
    static const bool loaded = [] {
        nlohmann::json items = nlohmann::json::array();
        // The names are a permutation of 0 to 499, out of step with the ids: id 1 becomes "Shift
        // 419", id 2 "Shift 338", id 500 "Shift 0". Positions 0, 1 and 2 get 166, 167 and 167
        // items, so most comparisons within a position come down to the text.
        for (int i = 1; i <= kListShiftTypes; ++i)
            items.push_back({{"id", i},
                             {"name", "Shift " + std::to_string((i * 7919) % kListShiftTypes)},
                             {"short_name", "S" + std::to_string(i)},
                             {"position", i % 3},
                             {"hidden", i % 10 == 0}});
        // The double braces make each level an object with one key, the same "cu" layout that
        // Schedule applies.
        const std::string body = nlohmann::json{{"shift_type", {{"cu", items}}}}.dump();
        return data.LoadUtf8(body.data(), body.size(), false, nullptr, nullptr);
    }();
    static_cast<void>(loaded);
    return data;
}

void BM_ShiftTypeListFill(benchmark::State& state)
{
    qmt_data::CData& data = ShiftTypeList();
    for (auto _ : state) {
        auto entries = qmt_masterdata::SortedList<qmt_data::IShiftType>(data.GetShiftTypes(), u"%1 (%2!d!)", false,
                                                                         u"en-US");
        benchmark::DoNotOptimize(entries.data());
        // All 500 are expected, including the 50 marked hidden (every tenth id).
        if (entries.size() != std::size_t(kListShiftTypes))
            state.SkipWithError("the list lost shift types");
    }
}
BENCHMARK(BM_ShiftTypeListFill)->Unit(benchmark::kMillisecond);

void BM_ShiftTypeListFillReference(benchmark::State& state)
{
    qmt_data::CData& data = ShiftTypeList();
    for (auto _ : state) {
        std::vector<qmt_masterdata::ListEntry> entries;
        for (qmt_data::IShiftType* item : qmt_masterdata::AllItems<qmt_data::IShiftType>(data.GetShiftTypes()))
            entries.push_back({item, qmt_masterdata::DisplayText(u"%1 (%2!d!)", item->GetName(), item->GetID()),
                               item->GetName(), item->GetPosition(), item->GetID()});
        // Position decides first, then the collated text, then the id. For example id 3 (position
        // 0) precedes id 1 (position 1) whatever their names. Ids are unique, so equal texts still
        // get one fixed order, which std::sort alone would not promise.
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            if (a.position != b.position)
                return a.position < b.position;
            const int order = qmt_collation::CompareIgnoreCase(u"en-US", a.text, b.text);
            return order != 0 ? order < 0 : a.id < b.id;
        });
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_ShiftTypeListFillReference)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
