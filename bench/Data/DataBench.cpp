// The data module on the generated 500-employee x 3-year schedule: a full
// load from the service's UTF-8 body to loaded items and an incremental
// update, beside RapidJSON's DOM parse of the same UTF-8 text.
//
// The module does not read every item type yet and refuses the others (code
// 3003), so the document is the generated schedule restricted to the types it
// reads: workplaces, groups, employees, memberships, employment periods, shift
// types, leave types, holidays, absences and leave entitlements, plus the
// working-time models and individual working times added below (the
// generator writes none yet). The JSON benchmark parses the complete document.
//
// Target hours: every employee's target hours of one calendar year, from a
// loaded schedule whose caches were just dropped (as after every update).

#include "Data.h"
#include "DataDocument.h"
#include "DayNumber.h"
#include "PeakMemory.h"
#include "Reference.h"
#include "Unicode.h"
#include "qmt_data_types.h"

#include <array>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace {

// The module reads every data type the generator writes.
bool IsReadType(std::string_view typeKey)
{
    return qmt_data_types::IsItemType(qmt_data_types::Find(typeKey));
}

vm::bench::GeneratorOptions Options()
{
    vm::bench::GeneratorOptions options;
    options.employees = 500;
    options.days = 3 * 365;
    return options;
}

// Four working-time models (per weekday, daily, fixed weekly, monthly); every
// employee starts under one of them and every third one changes model half-way.
struct ModelItems
{
    std::string models;
    std::string assignments;
    std::int64_t count = 0;
};

const ModelItems& Models()
{
    static const ModelItems items = [] {
        ModelItems made;
        const nlohmann::json models[] = {
            {{"id", 1}, {"name", "Weekdays"}, {"basic_type", 3}},
            {{"id", 2}, {"name", "Daily"}, {"basic_type", 1}, {"daily_hours", 7.8}, {"workdays", "11111000"}},
            {{"id", 3}, {"name", "Weekly"}, {"basic_type", 2}, {"workdays", "11111000"}},
            {{"id", 4}, {"name", "Monthly"}, {"basic_type", 4}, {"workdays", "11111000"}},
        };
        for (const nlohmann::json& model : models) {
            made.models += (made.models.empty() ? "" : ",") + model.dump();
            ++made.count;
        }
        const vm::bench::GeneratorOptions options = Options();
        int id = 0;
        for (int e = 0; e < options.employees; ++e) {
            nlohmann::json item = {{"id", ++id},
                                   {"employee_id", e + 1},
                                   {"date", vm::bench::dateText(options.firstYear, 0)},
                                   {"working_time_model_id", 1 + e % 4}};
            made.assignments += (made.assignments.empty() ? "" : ",") + item.dump();
            if (e % 3 == 0) {
                item = {{"id", ++id},
                        {"employee_id", e + 1},
                        {"date", vm::bench::dateText(options.firstYear, options.days / 2)},
                        {"working_time_model_id", 1 + (e + 1) % 4}};
                made.assignments += "," + item.dump();
            }
        }
        made.count += id;
        return made;
    }();
    return items;
}

// Puts the items of a type into a sorted document before the first type that
// comes after it in processing order.
void InsertType(std::string& document, std::string_view key, const std::string& items)
{
    const std::string member = "\"" + std::string(key) + "\":{\"cu\":[" + items + "]}";
    const std::int32_t type = qmt_data_types::Find(key);
    for (std::int32_t later = type + 1; later <= qmt_data_types::LastType; ++later) {
        const std::string next = "\"" + std::string(qmt_data_types::Info(later).key) + "\":{";
        const std::size_t at = document.find(next);
        if (at != std::string::npos) {
            document.insert(at, member + ",");
            return;
        }
    }
    document.insert(document.size() - 1, "," + member);
}

const std::string& Body()
{
    static const std::string body = [] {
        std::string document = vm::bench::generateDataDocument(Options(), IsReadType);
        InsertType(document, "working_time_model", Models().models);
        InsertType(document, "individual_working_time", Models().assignments);
        return document;
    }();
    return body;
}

std::int64_t ItemCount()
{
    static const std::int64_t count = [] {
        std::int64_t items = Models().count;
        vm::bench::generateSchedule(Options(), [&](std::string_view typeKey, const nlohmann::json&) {
            items += IsReadType(typeKey) ? 1 : 0;
        });
        return items;
    }();
    return count;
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

void BM_RapidJsonDom(benchmark::State& state)
{
    vm::bench::ReferenceFigures reference;
    for (auto _ : state)
        reference = vm::bench::rapidJsonParse(Body());
    state.counters["ms"] = reference.seconds * 1e3;
    state.counters["rj_peak_x_doc"] = double(reference.peakBytes + Body().size()) / double(Body().size());
}
BENCHMARK(BM_RapidJsonDom)->Iterations(1);

void BM_FullLoad(benchmark::State& state)
{
    const bool sorted = state.range(0) != 0;
    const bool viaUtf16 = state.range(1) != 0;
    const std::string& body = Body();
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
    state.SetItemsProcessed(state.iterations() * ItemCount());
    vm::bench::reportAgainst(state, vm::bench::rapidJsonParse(body), loop, body.size());
}
BENCHMARK(BM_FullLoad)
    ->ArgNames({"sorted", "via_utf16"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// An update of `changes` employees: each renamed at the user's request, its
// membership moved to the next team and its employment period deleted.
std::string UpdateDocument(int changes)
{
    std::string employees, memberships, periods;
    vm::bench::generateSchedule(Options(), [&](std::string_view typeKey, const nlohmann::json& item) {
        const int id = item.value("id", 0);
        if (id > changes)
            return;
        nlohmann::json changed = item;
        std::string* list = nullptr;
        if (typeKey == "employee") {
            changed["lastname"] = "Renamed " + std::to_string(id);
            changed["user_request"] = 1;
            list = &employees;
        } else if (typeKey == "membership") {
            changed["group_id"] = 2 + (id + Options().employeesPerGroup) % 20;
            list = &memberships;
        } else if (typeKey == "employment_period") {
            changed = {{"id", id}};
            list = &periods;
        } else {
            return;
        }
        if (!list->empty())
            *list += ',';
        *list += changed.dump();
    });
    return "{\"employee\":{\"cu\":[" + employees + "]},\"membership\":{\"cu\":[" + memberships +
           "]},\"employment_period\":{\"d\":[" + periods + "]}}";
}

void BM_ApplyUpdate(benchmark::State& state)
{
    const auto changes = int(state.range(0));
    const std::string update = UpdateDocument(changes);
    qmt_data::CData data;
    for (auto _ : state) {
        state.PauseTiming();
        if (!LoadBody(data, Body(), true))
            state.SkipWithError("load failed");
        state.ResumeTiming();
        qmt_data::ITransactionLog* log =
            data.ApplyUtf8(update.data(), update.size(), false, nullptr, nullptr);
        if (log == nullptr)
            state.SkipWithError(qmt_unicode_lib::WideToUtf8(data.GetLastErrorMessage(), false).c_str());
        else
            log->Release();
    }
    state.SetItemsProcessed(state.iterations() * changes * 3);
}
BENCHMARK(BM_ApplyUpdate)->ArgName("changes")->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

// Every employee's planned, target and overtime hours of the schedule's
// second calendar year, the caches dropped before each round as every load
// and update drops them.
void BM_HoursOfAYear(benchmark::State& state)
{
    qmt_data::CData data;
    if (!LoadBody(data, Body(), true))
        state.SkipWithError("load failed");
    const vm::bench::GeneratorOptions options = Options();
    const std::uint32_t from = DateToDayNumber(1, 1, std::uint32_t(options.firstYear + 1));
    const std::uint32_t to = DateToDayNumber(12, 31, std::uint32_t(options.firstYear + 1));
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
BENCHMARK(BM_HoursOfAYear)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
