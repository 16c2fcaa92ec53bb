#pragma once
// Beside the 18 host exports: the host's source of "now", so that every
// plug-in reads the one clock of the process and a run with a fixed day (a
// test's fixed clock, the report driver's --today) is fixed in the plug-ins
// too. Optional: a plug-in bound to a host without it keeps the system clock.

#include <cstdint>

extern "C" {
// Seconds since the epoch (UTC).
using VM6App_ClockFunction = std::int64_t (*)();
// "VM6App_GetClock": the host's clock.
using VM6App_GetClockFunction = VM6App_ClockFunction (*)();
}
