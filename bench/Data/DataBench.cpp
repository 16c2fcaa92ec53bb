// The data module on the generated 500-employee x 3-year schedule: a full
// load from the service's UTF-8 body to loaded items and an incremental
// update, beside RapidJSON's DOM parse of the same UTF-8 text.
//
// The module reads 16 of the 33 item types so far and refuses the others
// (code 3003), so the document is the generated schedule restricted to the
// types it reads: workplaces, groups, employees, memberships and employment
// periods. The JSON benchmark parses the complete document.

#include "Data.h"
#include "DataDocument.h"
#include "PeakMemory.h"
#include "Reference.h"
#include "Unicode.h"

#include <array>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 5> kReadTypes = {"workplace", "group", "employee", "membership",
                                                        "employment_period"};

bool IsReadType(std::string_view typeKey)
{
    for (std::string_view key : kReadTypes)
        if (key == typeKey)
            return true;
    return false;
}

vm::bench::GeneratorOptions Options()
{
    vm::bench::GeneratorOptions options;
    options.employees = 500;
    options.days = 3 * 365;
    return options;
}

const std::string& Body()
{
    static const std::string body = vm::bench::generateDataDocument(Options(), IsReadType);
    return body;
}

std::int64_t ItemCount()
{
    static const std::int64_t count = [] {
        std::int64_t items = 0;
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
BENCHMARK(BM_ApplyUpdate)->ArgName("changes")->Arg(250)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
