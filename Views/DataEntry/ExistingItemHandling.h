#pragma once
// What happens to the items that already stand on the days of a new leave
// type or shift type: kept beside the new ones, replaced in the same change
// document, or the input is cancelled. "ViewDataInputExistingItemHandling"
// decides (0 ask, 1 keep, 2 replace; any other value asks). Replaced items
// go into the document with the plan drawing's AddScheduleItemDeletion
// (ScheduleItemHelpers.h).

#include "AccessChecks.h"

enum class ExistingItemDecision
{
    Keep,
    Replace,
    Cancel
};

// Keep without items (nothing read, nothing asked). Replacing needs the
// items to be deletable; a refusal has shown its message and cancels.
ExistingItemDecision DecideExistingItems(const DataEntryHost& host, const ScheduleItemVector& existing);
