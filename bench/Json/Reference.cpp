#include "Reference.h"

#include "PeakMemory.h"

#include <algorithm>
#include <rapidjson/document.h>
#include <stdexcept>
#include <sys/resource.h>
#include <time.h>

namespace vm::bench {
namespace {

// Seconds of processor time of the calling thread: the work measured is
// single-threaded, and on a busy machine wall time measures the neighbours.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Page faults of the calling thread so far: on some virtual machines the
// first touch of a fresh page costs tens of microseconds, and then the
// memory a run touches anew, not its instructions, decides its time.
double WallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

long ThreadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

using CountedDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<CountedAllocator>,
                               CountedAllocator>;

} // namespace

ReferenceFigures rapidJsonParseOnce(const std::string& utf8)
{
    ReferenceFigures figures;
    resetHeapPeak();
    const long faults = ThreadPageFaults();
    const double start = ThreadSeconds();
    const double wallStart = WallSeconds();
    {
        CountedDocument document;
        document.Parse(utf8.data(), utf8.size());
        if (document.HasParseError())
            throw std::runtime_error("the reference cannot parse the document");
        benchmark::DoNotOptimize(document.MemberCount());
    } // freeing the tree is part of the work, as it is for the others
    figures.seconds = ThreadSeconds() - start;
    figures.wallSeconds = WallSeconds() - wallStart;
    figures.pageFaults = double(ThreadPageFaults() - faults);
    figures.peakBytes = heapPeakSinceReset();
    return figures;
}

ReferenceFigures rapidJsonParse(const std::string& utf8)
{
    ReferenceFigures figures;
    figures.seconds = 1e30;
    figures.wallSeconds = 1e30;
    // At least seven runs and a second in all: a small document's best time
    // needs many.
    double total = 0;
    for (int run = 0; run < 7 || total < 1.0; ++run) {
        const ReferenceFigures once = rapidJsonParseOnce(utf8);
        figures.wallSeconds = std::min(figures.wallSeconds, once.wallSeconds);
        if (once.seconds < figures.seconds)
            figures.pageFaults = once.pageFaults;
        figures.seconds = std::min(figures.seconds, once.seconds);
        total += once.seconds;
        figures.peakBytes = std::max(figures.peakBytes, once.peakBytes);
    }
    return figures;
}

void MeasuredLoop::StartIteration()
{
    resetHeapPeak();
    m_startFaults = ThreadPageFaults();
    m_start = ThreadSeconds();
    m_wallStart = WallSeconds();
}

void MeasuredLoop::EndIteration()
{
    const double seconds = ThreadSeconds() - m_start;
    const double wallSeconds = WallSeconds() - m_wallStart;
    m_seconds += seconds;
    m_wallSeconds += wallSeconds;
    m_lastSeconds = seconds;
    m_lastWallSeconds = wallSeconds;
    m_bestSeconds = m_iterations == 0 ? seconds : std::min(m_bestSeconds, seconds);
    m_bestWallSeconds = m_iterations == 0 ? wallSeconds : std::min(m_bestWallSeconds, wallSeconds);
    m_pageFaults += ThreadPageFaults() - m_startFaults;
    ++m_iterations;
    m_peakBytes = std::max(m_peakBytes, heapPeakSinceReset());
}

void reportAgainst(benchmark::State& state, const ReferenceFigures& reference, const MeasuredLoop& loop,
                   std::size_t documentBytes)
{
    const double document = double(documentBytes);
    state.counters["x_rapidjson"] = loop.SecondsPerIteration() / reference.seconds;
    state.counters["ms"] = loop.SecondsPerIteration() * 1e3;
    state.counters["rj_ms"] = reference.seconds * 1e3;
    // Both start from the UTF-8 body held in memory: it counts in the peak.
    state.counters["peak_MB"] = (double(loop.PeakBytes()) + document) / 1e6;
    state.counters["peak_x_doc"] = (double(loop.PeakBytes()) + document) / document;
    state.counters["rj_peak_x_doc"] = (double(reference.peakBytes) + document) / document;
    state.counters["doc_MB"] = document / 1e6;
    state.counters["faults"] = loop.PageFaultsPerIteration();
    state.counters["rj_faults"] = reference.pageFaults;
}

} // namespace vm::bench
