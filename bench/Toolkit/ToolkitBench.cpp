// What a planner waits for when a staff list fills: CSelectionState::Update
// over 5,000 employees in 200 groups of a generated schedule loaded into the
// data module (employees, groups, memberships and employment periods), and
// the employee sort by display text on its own, beside a reference sort that
// runs the collator on every comparison.

#include "Data.h"
#include "EmployeeLists.h"
#include "ScheduleGenerator.h"
#include "SelectionState.h"
#include "Unicode.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace {

constexpr int kEmployees = 5000;
constexpr int kGroups = 200;

// The document of the kinds the staff list reads, in processing order.
std::u16string GenerateDocument()
{
    vm::bench::GeneratorOptions options;
    options.employees = kEmployees;
    options.employeesPerGroup = kEmployees / kGroups;
    options.days = 28; // the day items are not read here
    std::map<std::string, nlohmann::json> items;
    const char* kinds[] = {"group", "employee", "employment_period", "membership"};
    for (const char* kind : kinds)
        items[kind] = nlohmann::json::array();
    vm::bench::generateSchedule(options, [&](std::string_view kind, const nlohmann::json& item) {
        const auto found = items.find(std::string(kind));
        if (found != items.end())
            found->second.push_back(item);
    });
    nlohmann::json document = nlohmann::json::object();
    for (const char* kind : kinds)
        document[kind] = {{"cu", items[kind]}};
    const std::string bytes = document.dump();
    return qmt_unicode_lib::Utf8ToWide(bytes.data(), bytes.size(), false);
}

qmt_data::CData& Schedule()
{
    static qmt_data::CData data;
    static const bool loaded = [] {
        const std::u16string document = GenerateDocument();
        return data.Load(document.c_str(), false, nullptr, nullptr);
    }();
    (void)loaded;
    return data;
}

std::uint32_t Day(std::uint32_t month, std::uint32_t day, std::uint32_t year)
{
    return DateToDayNumber(month, day, year);
}

// range(0): 0 the whole staff by the root group, flat; 1 the same grouped
// under the groups; 2 half of the groups with a period of one month.
void BM_SelectionStateUpdate(benchmark::State& state)
{
    qmt_data::CData& data = Schedule();
    if (data.GetEmployees()->GetCount() != kEmployees) {
        state.SkipWithError("the generated schedule did not load");
        return;
    }
    qmt_toolkit::CSelectionState selection(&data, nullptr);
    selection.m_groupTemplate = u"%1";
    switch (state.range(0)) {
    case 0:
        selection.m_selectedGroups = {data.GetGroups()->GetRootGroup()};
        break;
    case 1:
        selection.m_selectedGroups = {data.GetGroups()->GetRootGroup()};
        selection.m_groupView = true;
        break;
    default:
        for (std::int32_t id = 2; id < 2 + kGroups; id += 2)
            selection.m_selectedGroups.push_back(data.GetGroups()->GetByID(id));
        selection.m_usePeriod = true;
        selection.m_periodStart = Day(3, 1, 2024);
        selection.m_periodEnd = Day(3, 31, 2024);
        break;
    }
    for (auto _ : state) {
        selection.Update();
        benchmark::DoNotOptimize(selection.m_rows.size());
    }
    state.counters["employees"] = double(selection.m_employees.size());
    state.counters["rows"] = double(selection.m_rows.size());
}
BENCHMARK(BM_SelectionStateUpdate)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

qmt_toolkit::EmployeeNameList AllNames()
{
    qmt_data::CData& data = Schedule();
    qmt_toolkit::EmployeeList employees(std::size_t(data.GetEmployees()->GetCount()));
    data.GetEmployees()->GetItems(employees.data());
    qmt_toolkit::EmployeeNameList names;
    qmt_toolkit::FormatEmployeeNames(names, employees, qmt_toolkit::kDefaultEmployeeTemplate,
                                     qmt_toolkit::kDefaultEmployeeTemplate);
    return names;
}

// The sort with sort keys made once per employee.
void BM_SortEmployees(benchmark::State& state)
{
    const qmt_toolkit::EmployeeNameList names = AllNames();
    for (auto _ : state) {
        qmt_toolkit::EmployeeNameList sorted = names;
        qmt_toolkit::SortEmployeeNames(sorted, qmt_toolkit::SortByDisplayText, true, u"en-US");
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(names.size()));
}
BENCHMARK(BM_SortEmployees)->Unit(benchmark::kMillisecond);

// Reference: the same order by the comparison itself, the collator on every step.
void BM_SortEmployeesComparingTexts(benchmark::State& state)
{
    const qmt_toolkit::EmployeeNameList names = AllNames();
    const qmt_toolkit::CEmployeeComparer comparer{qmt_toolkit::SortByDisplayText, u"en-US", true};
    for (auto _ : state) {
        qmt_toolkit::EmployeeNameList sorted = names;
        std::sort(sorted.begin(), sorted.end(), [&](const auto& l, const auto& r) {
            return qmt_toolkit::CompareEmployees(comparer, l, r);
        });
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(names.size()));
}
BENCHMARK(BM_SortEmployeesComparingTexts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
