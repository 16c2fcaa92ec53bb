#pragma once
// The reference that parsing is measured beside: RapidJSON's DOM parse of
// the same UTF-8 text in the same run, and the counters that put a
// benchmark's time and peak heap next to it.

#include "MachineLoad.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <string>

namespace vm::bench {

struct ReferenceFigures
{
    double seconds = 0;        // best of several parses
    double wallSeconds = 0;    // the same in wall time
    std::size_t peakBytes = 0; // heap at its highest during one parse
    double pageFaults = 0;     // first touches of fresh memory in the best parse
};

// RapidJSON's figures for the text, measured anew at each call: on a busy
// machine the reference is taken right beside the figures it is set against.
ReferenceFigures rapidJsonParse(const std::string& utf8);
// The figures of one parse, to take right after each iteration of a
// benchmark, so that the two see the same neighbours on a busy machine.
ReferenceFigures rapidJsonParseOnce(const std::string& utf8);

// Times the loop body of a benchmark in processor time of the thread and
// keeps the highest heap use of its iterations (measured from the heap in
// use before each one).
class MeasuredLoop
{
public:
    void StartIteration();
    void EndIteration();
    double SecondsPerIteration() const { return m_iterations != 0 ? m_seconds / double(m_iterations) : 0; }
    double WallSecondsPerIteration() const
    {
        return m_iterations != 0 ? m_wallSeconds / double(m_iterations) : 0;
    }
    // The fastest iteration, to set beside the reference's best parse: on a
    // busy machine the mean carries the neighbours' share of the caches.
    double BestSeconds() const { return m_bestSeconds; }
    double BestWallSeconds() const { return m_bestWallSeconds; }
    // The iteration that ended last.
    double LastSeconds() const { return m_lastSeconds; }
    double LastWallSeconds() const { return m_lastWallSeconds; }
    std::size_t PeakBytes() const { return m_peakBytes; }
    double PageFaultsPerIteration() const
    {
        return m_iterations != 0 ? double(m_pageFaults) / double(m_iterations) : 0;
    }

private:
    double m_start = 0; // thread processor time
    double m_wallStart = 0;
    double m_wallSeconds = 0;
    double m_bestSeconds = 0;
    double m_bestWallSeconds = 0;
    double m_lastSeconds = 0;
    double m_lastWallSeconds = 0;
    long m_startFaults = 0;
    long m_pageFaults = 0;
    double m_seconds = 0;
    std::size_t m_iterations = 0;
    std::size_t m_peakBytes = 0;
};

// Counters: time as a multiple of RapidJSON's, peak heap in MB and as a
// multiple of the UTF-8 document (the body counted in, as both start from
// it), and RapidJSON's peak beside it.
void reportAgainst(benchmark::State& state, const ReferenceFigures& reference, const MeasuredLoop& loop,
                   std::size_t documentBytes);

} // namespace vm::bench
