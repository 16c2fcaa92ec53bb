#pragma once
// Beside the 18 host exports: the host's progress sink, so that long work a
// plug-in runs for the host (a report's print, preview or export, an import)
// is shown in the host's progress window and stops when the planner cancels
// it. Optional: a plug-in bound to a host without it runs its work to the end
// unwatched.

#include <cstdint>

extern "C" {
// `done` of `total` units (a total of 0 or less: the work lives on without a
// measure), flags of qmt_toolkit::WorkStepFlags; false: the work is to stop.
using VM6App_WorkProgressFunction = bool (*)(std::int64_t done, std::int64_t total, int flags);
// "VM6App_GetWorkProgress": the host's sink.
using VM6App_GetWorkProgressFunction = VM6App_WorkProgressFunction (*)();
}
