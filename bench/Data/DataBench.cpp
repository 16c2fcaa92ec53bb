// Loads a generated data document of realistic size into the data module
// (sorted and unsorted) and applies an incremental update to it, reporting
// items per second and the peak resident memory of the process.

#include "Data.h"
#include "DataDocumentGenerator.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

const vm_bench::DataDocumentSize kSize; // about 200 000 items

const std::u16string& FullDocument()
{
    static const std::u16string document = vm_bench::GenerateFullDocument(kSize);
    return document;
}

void ReportPeakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_kib"] = benchmark::Counter(double(usage.ru_maxrss));
}

void BM_FullLoad(benchmark::State& state)
{
    const bool sorted = state.range(0) != 0;
    const std::u16string& document = FullDocument();
    qmt_data::CData data;
    // One untimed load first, so that every timed one finds the heap grown
    // and also pays for clearing the schedule before it, as reopening does.
    data.Load(document.c_str(), sorted, nullptr, nullptr);
    for (auto _ : state) {
        if (!data.Load(document.c_str(), sorted, nullptr, nullptr))
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * kSize.Items());
    ReportPeakMemory(state);
}
BENCHMARK(BM_FullLoad)->ArgName("sorted")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ApplyUpdate(benchmark::State& state)
{
    const auto changes = std::int32_t(state.range(0));
    const std::u16string update = vm_bench::GenerateUpdateDocument(kSize, changes);
    qmt_data::CData data;
    for (auto _ : state) {
        state.PauseTiming();
        if (!data.Load(FullDocument().c_str(), true, nullptr, nullptr))
            state.SkipWithError("load failed");
        state.ResumeTiming();
        qmt_data::ITransactionLog* log = data.Apply(update.c_str(), false, nullptr, nullptr);
        if (log == nullptr)
            state.SkipWithError("update failed");
        else
            log->Release();
    }
    // Every change touches one item of each of the four operations.
    state.SetItemsProcessed(state.iterations() * changes * 4);
    ReportPeakMemory(state);
}
BENCHMARK(BM_ApplyUpdate)->ArgName("changes")->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
