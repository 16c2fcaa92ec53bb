/*
 * Turns a setting, or the user's answer when the setting does not decide, into keep, replace or
 * cancel. Both ways to replace run through the same deletion check, whose refusal becomes Cancel.
 */
#include "ExistingItemHandling.h"

ExistingItemDecision DecideExistingItems(const DataEntryHost& host, const ScheduleItemVector& existing)
{
    if (existing.empty())
        return ExistingItemDecision::Keep;
    const auto replaceIfDeletable = [&] {
        return CheckItemsDeletable(host, existing, true, true, true) ? ExistingItemDecision::Replace
                                                                     : ExistingItemDecision::Cancel;
    };
    switch (ReadIntSetting(host, "ViewDataInputExistingItemHandling", 0)) {
    case 1:
        return ExistingItemDecision::Keep;
    case 2:
        return replaceIfDeletable();
    // 0 and unknown values leave the switch, so the question below decides.
    default:
        break;
    }
    switch (RunExistingItemQuestion()) {
    case kExistingItemsKeep:
        return ExistingItemDecision::Keep;
    case kExistingItemsReplace:
        return replaceIfDeletable();
    default:
        return ExistingItemDecision::Cancel;
    }
}
