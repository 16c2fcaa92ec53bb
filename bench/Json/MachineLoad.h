#pragma once
// The machine's load (the one-minute average) while a figure is taken: the
// machine is shared, and a ratio or a frame time means little without it.
// Header only, so that benchmarks that must not replace the heap (as the
// reference's peak counting does) can use it too.

#include <cstdlib>

namespace vm::bench {

inline double machineLoad()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

} // namespace vm::bench
