#include "Reference.h"

#include "PeakMemory.h"

#include <algorithm>
#include <rapidjson/document.h>
#include <stdexcept>

namespace vm::bench {
namespace {

using CountedDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<CountedAllocator>,
                               CountedAllocator>;

} // namespace

ReferenceFigures rapidJsonParse(const std::string& utf8)
{
    ReferenceFigures figures;
    figures.seconds = 1e30;
    // At least seven runs and a second in all: a small document's best time
    // needs many.
    double total = 0;
    for (int run = 0; run < 7 || total < 1.0; ++run) {
        resetHeapPeak();
        const auto start = std::chrono::steady_clock::now();
        {
            CountedDocument document;
            document.Parse(utf8.data(), utf8.size());
            if (document.HasParseError())
                throw std::runtime_error("the reference cannot parse the document");
            benchmark::DoNotOptimize(document.MemberCount());
        } // freeing the tree is part of the work, as it is for the others
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        figures.seconds = std::min(figures.seconds, elapsed.count());
        total += elapsed.count();
        figures.peakBytes = std::max(figures.peakBytes, heapPeakSinceReset());
    }
    return figures;
}

void MeasuredLoop::StartIteration()
{
    resetHeapPeak();
    m_start = std::chrono::steady_clock::now();
}

void MeasuredLoop::EndIteration()
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
    m_seconds += elapsed.count();
    ++m_iterations;
    m_peakBytes = std::max(m_peakBytes, heapPeakSinceReset());
}

void reportAgainst(benchmark::State& state, const ReferenceFigures& reference, const MeasuredLoop& loop,
                   std::size_t documentBytes)
{
    const double document = double(documentBytes);
    state.counters["x_rapidjson"] = loop.SecondsPerIteration() / reference.seconds;
    // Both start from the UTF-8 body held in memory: it counts in the peak.
    state.counters["peak_MB"] = (double(loop.PeakBytes()) + document) / 1e6;
    state.counters["peak_x_doc"] = (double(loop.PeakBytes()) + document) / document;
    state.counters["rj_peak_x_doc"] = (double(reference.peakBytes) + document) / document;
    state.counters["doc_MB"] = document / 1e6;
}

} // namespace vm::bench
