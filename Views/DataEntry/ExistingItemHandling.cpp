#include "ExistingItemHandling.h"

#include <ScheduleDataChanges.h>
#include <qmt_data.h>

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

void AddScheduleItemDeletion(qmt_rest::CScheduleDataChanges& changes, qmt_data::IScheduleItem* item)
{
    using qmt_rest::CScheduleDataChanges;
    qmt_data::IItem* deleted = nullptr;
    switch (item->GetKind()) {
    case 0:
        deleted = item->GetFixedShift();
        break;
    case 1:
        deleted = item->GetModifiedShift();
        break;
    case 2:
        deleted = item->GetCustomShift();
        break;
    case 4:
        deleted = item->GetAbsence();
        break;
    case 3:
        if (qmt_data::IShiftCycleAssignment* assignment = item->GetShiftCycleAssignment()) {
            if (qmt_data::IShiftCycleException* exception =
                    assignment->CreateException(item->GetDate(), item->GetPlanType()))
                CScheduleDataChanges::AddItem(changes.created, exception);
        }
        return;
    default:
        return;
    }
    if (deleted != nullptr)
        CScheduleDataChanges::AddItem(changes.deleted, deleted);
}
