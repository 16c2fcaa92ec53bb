// The data module on the generated schedule of 3 years at 100, 500 and 2,000
// employees (the benchmark argument "employees"; 500 is the size users plan
// with, the others show the growth):
//
// - full load from the service's UTF-8 body to loaded items, beside
//   RapidJSON's DOM parse of the same text (time and peak heap, both as
//   multiples of the reference and of the document size);
// - one incremental update of 1,000 changes;
// - every employee's planned, target and overtime hours of one calendar year;
// - every group's staffing counts of one month, day by day, as the staffing
//   list of the plan view asks for them, beside one plain pass over the same
//   members' schedule items of that month.
//
// The answers are computed from a schedule whose caches were just dropped, as
// after every load and update.

#include "Data.h"
#include "DataDocument.h"
#include "DayNumber.h"
#include "PeakMemory.h"
#include "Reference.h"
#include "Unicode.h"
#include "qmt_data_types.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <time.h>
#include <vector>

namespace {

constexpr int kYears = 3;

vm::bench::GeneratorOptions Options(std::int64_t employees)
{
    vm::bench::GeneratorOptions options;
    options.employees = int(employees);
    options.days = kYears * 365;
    return options;
}

// The generated document of a size, made once.
const std::string& Body(std::int64_t employees)
{
    static std::map<std::int64_t, std::string> bodies;
    auto found = bodies.find(employees);
    if (found == bodies.end())
        found = bodies.emplace(employees, vm::bench::generateDataDocument(Options(employees))).first;
    return found->second;
}

std::int64_t ItemCount(std::int64_t employees)
{
    std::int64_t items = 0;
    vm::bench::generateSchedule(Options(employees),
                                [&](std::string_view, const nlohmann::json&) { ++items; });
    return items;
}

// The full load from the UTF-8 body: read as it is, or converted to UTF-16
// first and then read (the path of a caller of Load).
bool LoadBody(qmt_data::CData& data, const std::string& body, bool sorted, bool viaUtf16 = false)
{
    if (!viaUtf16)
        return data.LoadUtf8(body.data(), body.size(), sorted, nullptr, nullptr);
    const std::u16string text = qmt_unicode_lib::Utf8ToWide(body.data(), body.size(), true);
    return data.Load(text.c_str(), sorted, nullptr, nullptr);
}

// A loaded schedule of a size, shared by the benchmarks that only ask it.
qmt_data::CData& Loaded(benchmark::State& state, std::int64_t employees)
{
    static std::map<std::int64_t, std::unique_ptr<qmt_data::CData>> loaded;
    std::unique_ptr<qmt_data::CData>& data = loaded[employees];
    if (!data) {
        data = std::make_unique<qmt_data::CData>();
        if (!LoadBody(*data, Body(employees), true))
            state.SkipWithError("load failed");
    }
    return *data;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("employees")->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
}

void BM_RapidJsonDom(benchmark::State& state)
{
    const std::string& body = Body(state.range(0));
    vm::bench::ReferenceFigures reference;
    for (auto _ : state)
        reference = vm::bench::rapidJsonParse(body);
    state.counters["ms"] = reference.seconds * 1e3;
    state.counters["rj_peak_x_doc"] = double(reference.peakBytes + body.size()) / double(body.size());
    state.counters["doc_MB"] = double(body.size()) / 1e6;
}
BENCHMARK(BM_RapidJsonDom)->Apply(Sizes)->Iterations(1);

void BM_FullLoad(benchmark::State& state)
{
    const std::int64_t employees = state.range(0);
    const bool sorted = state.range(1) != 0;
    const bool viaUtf16 = state.range(2) != 0;
    const std::string& body = Body(employees);
    qmt_data::CData data;
    // One untimed load first, so that every timed one finds the heap grown.
    if (!LoadBody(data, body, sorted, viaUtf16))
        state.SkipWithError("load failed");
    vm::bench::MeasuredLoop loop;
    std::size_t loaded = 0;
    for (auto _ : state) {
        data.Clear();
        const std::size_t before = vm::bench::heapInUse();
        loop.StartIteration();
        if (!LoadBody(data, body, sorted, viaUtf16))
            state.SkipWithError("load failed");
        loop.EndIteration();
        loaded = vm::bench::heapInUse() - before;
    }
    // The loaded schedule itself, which the peak cannot be below.
    state.counters["loaded_x_doc"] = double(loaded) / double(body.size());
    state.SetItemsProcessed(state.iterations() * ItemCount(employees));
    vm::bench::reportAgainst(state, vm::bench::rapidJsonParse(body), loop, body.size());
}
BENCHMARK(BM_FullLoad)
    ->ArgNames({"employees", "sorted", "via_utf16"})
    ->Args({100, 1, 0})
    ->Args({500, 1, 0})
    ->Args({500, 0, 0})
    ->Args({500, 1, 1})
    ->Args({2000, 1, 0})
    ->Unit(benchmark::kMillisecond);

// An update of `changes` changes as a colleague's session sends them, in
// about equal shares: employees renamed at the user's request, memberships
// moved to the next team, fixed shifts turned into another shift type and
// absences turned into half days (more of the last two where a small
// schedule has fewer employees than its share).
std::string UpdateDocument(std::int64_t employees, int changes)
{
    const vm::bench::GeneratorOptions options = Options(employees);
    const int teams = (options.employees + options.employeesPerGroup - 1) / options.employeesPerGroup;
    const char* const kinds[] = {"employee", "membership", "fixed_shift", "absence"};
    std::map<std::string, std::vector<std::string>> candidates;
    vm::bench::generateSchedule(options, [&](std::string_view typeKey, const nlohmann::json& item) {
        const auto found = candidates.find(std::string(typeKey));
        std::vector<std::string>& list =
            found != candidates.end() ? found->second : candidates[std::string(typeKey)];
        if (std::find(std::begin(kinds), std::end(kinds), typeKey) == std::end(kinds) ||
            int(list.size()) >= changes)
            return;
        nlohmann::json changed = item;
        if (typeKey == "employee") {
            changed["lastname"] = "Renamed " + std::to_string(item.value("id", 0));
            changed["user_request"] = 1;
        } else if (typeKey == "membership") {
            changed["group_id"] = 2 + (item.value("group_id", 2) - 1) % teams;
        } else if (typeKey == "fixed_shift") {
            changed["shift_type_id"] = 1 + item.value("shift_type_id", 1) % 5;
        } else {
            changed["time_of_day"] = 1;
        }
        list.push_back(changed.dump());
    });
    std::map<std::string, int> taken;
    int left = changes;
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        const int share = k + 1 < std::size(kinds) ? changes / 4 : left;
        const int take = std::min<int>(share, int(candidates[kinds[k]].size()));
        taken[kinds[k]] = take;
        left -= take;
    }
    taken["fixed_shift"] += std::min<int>(left, int(candidates["fixed_shift"].size()) - taken["fixed_shift"]);
    std::string document = "{";
    for (const char* key : {"employee", "membership", "absence", "fixed_shift"}) {
        std::string items;
        for (int i = 0; i < taken[key]; ++i)
            items += (i != 0 ? "," : "") + candidates[key][std::size_t(i)];
        if (document.size() > 1)
            document += ',';
        document += "\"" + std::string(key) + "\":{\"cu\":[" + items + "]}";
    }
    return document + "}";
}

// The number of items of an update document.
std::int64_t ChangeCount(const std::string& update)
{
    const nlohmann::json document = nlohmann::json::parse(update);
    std::int64_t count = 0;
    for (const auto& type : document)
        count += std::int64_t(type.at("cu").size());
    return count;
}

void BM_ApplyUpdate(benchmark::State& state)
{
    const std::int64_t employees = state.range(0);
    constexpr int kChanges = 1000;
    const std::string update = UpdateDocument(employees, kChanges);
    qmt_data::CData data;
    for (auto _ : state) {
        state.PauseTiming();
        if (!LoadBody(data, Body(employees), true))
            state.SkipWithError("load failed");
        state.ResumeTiming();
        qmt_data::ITransactionLog* log =
            data.ApplyUtf8(update.data(), update.size(), false, nullptr, nullptr);
        if (log == nullptr)
            state.SkipWithError(qmt_unicode_lib::WideToUtf8(data.GetLastErrorMessage(), false).c_str());
        else
            log->Release();
    }
    state.counters["changes"] = double(ChangeCount(update));
    state.SetItemsProcessed(state.iterations() * ChangeCount(update));
}
// Every round loads the schedule afresh (untimed): a few rounds suffice.
BENCHMARK(BM_ApplyUpdate)->Apply(Sizes)->Iterations(5);

// Every employee's planned, target and overtime hours of the schedule's
// second calendar year.
void BM_HoursOfAYear(benchmark::State& state)
{
    qmt_data::CData& data = Loaded(state, state.range(0));
    const std::uint32_t year = std::uint32_t(Options(0).firstYear + 1);
    const std::uint32_t from = DateToDayNumber(1, 1, year);
    const std::uint32_t to = DateToDayNumber(12, 31, year);
    qmt_data::IEmployees* employees = data.GetEmployees();
    double total = 0.0;
    for (auto _ : state) {
        data.InvalidateCaches();
        for (std::int32_t i = 0; i < employees->GetCount(); ++i) {
            qmt_data::IEmployee* employee = employees->GetAt(i);
            total += employee->GetPlannedHours(from, to, 0, nullptr, nullptr) +
                     employee->GetTargetHours(from, to) + employee->GetOvertimeHours(from, to, 0);
        }
    }
    benchmark::DoNotOptimize(total);
    // A plausibility figure: the mean sum of the three of one employee's year.
    state.counters["hours_each"] = total / double(state.iterations() * employees->GetCount());
    // items_per_second: employees answered per second.
    state.SetItemsProcessed(state.iterations() * employees->GetCount());
}
BENCHMARK(BM_HoursOfAYear)->Apply(Sizes);

// Every group's staffing list of one month (March of the second year), day
// by day: staff required and available, and for every shift type the shifts
// worked and the requirement, asked one day at a time with a window of a
// month as the plan view asks. Beside it, one pass over the month's schedule
// items of every employee of every group, the least such a list has to read.
void BM_StaffingOfAMonth(benchmark::State& state)
{
    qmt_data::CData& data = Loaded(state, state.range(0));
    const std::uint32_t year = std::uint32_t(Options(0).firstYear + 1);
    const std::uint32_t from = DateToDayNumber(3, 1, year);
    const std::uint32_t to = DateToDayNumber(3, 31, year);
    constexpr std::uint32_t kWindow = 31;
    qmt_data::IGroups* groups = data.GetGroups();
    qmt_data::IShiftTypes* shiftTypes = data.GetShiftTypes();
    std::uint64_t total = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        data.InvalidateCaches();
        const double started = ThreadSeconds();
        for (std::int32_t g = 0; g < groups->GetCount(); ++g) {
            qmt_data::IGroup* group = groups->GetAt(g);
            for (std::uint32_t date = from; date <= to; ++date) {
                total += group->GetRequirementOn(date) + group->GetAvailableStaffCount(date, 0, kWindow);
                for (std::int32_t s = 0; s < shiftTypes->GetCount(); ++s) {
                    qmt_data::IShiftType* shiftType = shiftTypes->GetAt(s);
                    std::int32_t maximum = 0;
                    total += group->GetShiftCount(date, shiftType, 0, kWindow) +
                             std::uint64_t(group->GetShiftRequirementOn(date, shiftType, &maximum));
                }
            }
        }
        seconds += ThreadSeconds() - started;
    }
    benchmark::DoNotOptimize(total);

    // The reference: every group's members' schedule items of the month, once.
    const double start = ThreadSeconds();
    std::uint64_t items = 0;
    for (std::int32_t g = 0; g < groups->GetCount(); ++g) {
        qmt_data::IGroup* group = groups->GetAt(g);
        std::vector<qmt_data::IEmployee*> members(group->GetMemberCount(from, to, true));
        group->GetMembers(members.data(), from, to, true);
        for (qmt_data::IEmployee* member : members)
            items += member->GetScheduleItemCount(from, to, 0, 31);
    }
    const double reference = ThreadSeconds() - start;
    benchmark::DoNotOptimize(items);
    state.counters["ms"] = seconds / double(state.iterations()) * 1e3;
    state.counters["walk_ms"] = reference * 1e3;
    state.counters["x_walk"] = seconds / double(state.iterations()) / reference;
    state.counters["groups"] = double(groups->GetCount());
    // items_per_second: group days answered per second.
    state.SetItemsProcessed(state.iterations() * groups->GetCount() * (to - from + 1));
}
BENCHMARK(BM_StaffingOfAMonth)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
