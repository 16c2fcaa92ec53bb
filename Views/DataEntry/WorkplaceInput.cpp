/*
 * Changes or clears the workplace of scheduled shifts by building detached items and sending them
 * to the server as one set of changes. The entry points first check that the items may be changed.
 * ChangeItemWorkplace then turns each shift into items to create or update, and
 * SendWorkplaceChanges gathers these into one document. The range variant works on clones it must
 * release itself, and the dialog variant first narrows the items to those the user may change.
 * Calls that return an int give -1 when nothing was sent.
 */
#include "WorkplaceInput.h"

#include "SetWorkplaceDlg.h"
#include <MessageBox.h>
#include <QApplication>

#include "ShiftTypeInput.h"

#include <DataInputItemLists.h>
#include <PlanItemHelpers.h>
#include <ScheduleDataChanges.h>
#include <algorithm>
#include <qmt_data.h>

namespace {

constexpr int kSetWorkplaceDescription = 27120;
constexpr int kRemoveWorkplaceDescription = 27121;

// All items go into one document, so the host gets a single result for the whole selection. If no
// item yields anything, the document stays empty and SendChangesIfAny returns -1.
int SendWorkplaceChanges(const DataEntryHost& host, const ScheduleItemVector& items,
                         qmt_data::IWorkplace* workplace, int descriptionId)
{
    qmt_rest::CScheduleDataChanges changes;
    for (qmt_data::IScheduleItem* item : items) {
        std::vector<qmt_data::IItem*> created;
        std::vector<qmt_data::IItem*> updated;
        ChangeItemWorkplace(created, updated, item, workplace);
        for (qmt_data::IItem* made : created)
            qmt_rest::CScheduleDataChanges::AddItem(changes.created, made);
        for (qmt_data::IItem* made : updated)
            qmt_rest::CScheduleDataChanges::AddItem(changes.updated, made);
    }
    return SendChangesIfAny(host, changes, descriptionId);
}

} // namespace

std::size_t FilterChangeableScheduleItems(const DataEntryHost& host, ScheduleItemVector& out,
                                          const ScheduleItemVector& items)
{
    // The right is asked once, before the loop, as it does not depend on the item.
    const bool customShifts = CanScheduleCustomShifts(host, false);
    for (qmt_data::IScheduleItem* item : items) {
        if (item->IsCustomShift() && !customShifts)
            continue;
        qmt_data::IShiftType* shiftType = item->GetShiftType();
        // An item without a shift type passes this test, since there is no category to hold.
        if (shiftType != nullptr && !HoldsCategory(host, shiftType->GetCategory()))
            continue;
        out.push_back(item);
    }
    return out.size();
}

int ChangeItemWorkplace(std::vector<qmt_data::IItem*>& created, std::vector<qmt_data::IItem*>& updated,
                        qmt_data::IScheduleItem* item, qmt_data::IWorkplace* workplace)
{
    // The vectors may already hold items of earlier calls, so the count before is subtracted: with
    // 3 items on entry and 5 at the end the result is 2.
    const std::size_t before = created.size() + updated.size();
    if (qmt_data::IFixedShift* fixed = item->GetFixedShift()) {
        if (qmt_data::IFixedShift* copy = fixed->GetCollection()->CreateItem()) {
            copy->CopyFrom(fixed);
            // The workplace is set after CopyFrom, which would otherwise overwrite it with the old
            // one. The same order holds in the two branches below.
            copy->SetWorkplace(workplace);
            updated.push_back(copy);
        }
    } else if (qmt_data::IModifiedShift* modified = item->GetModifiedShift()) {
        if (qmt_data::IModifiedShift* copy = modified->GetCollection()->CreateItem()) {
            copy->CopyFrom(modified);
            copy->SetWorkplace(workplace);
            updated.push_back(copy);
        }
    } else if (qmt_data::ICustomShift* custom = item->GetCustomShift()) {
        if (qmt_data::ICustomShift* copy = custom->GetCollection()->CreateItem()) {
            copy->CopyFrom(custom);
            copy->SetWorkplace(workplace);
            updated.push_back(copy);
        }
    } else if (item->IsShiftCycleShift()) {
        // The planned shift exists only through the cycle assignment, so there is nothing to copy.
        // The exception and the fixed shift share date and plan type, so one replaces the other;
        // normally both are appended and the result is 2.
        qmt_data::IShiftCycleAssignment* assignment = item->GetShiftCycleAssignment();
        qmt_data::IFixedShifts* shifts = item->GetEmployee()->GetFixedShifts();
        if (assignment != nullptr && shifts != nullptr) {
            if (qmt_data::IShiftCycleException* exception =
                    assignment->CreateException(item->GetDate(), item->GetPlanType()))
                created.push_back(exception);
            if (qmt_data::IFixedShift* shift = shifts->CreateItem()) {
                shift->SetDate(item->GetDate());
                shift->SetShiftType(item->GetShiftType());
                shift->SetPlanType(item->GetPlanType());
                shift->SetWorkplace(workplace);
                created.push_back(shift);
            }
        }
    }
    return int(created.size() + updated.size() - before);
}

int SetWorkplaceOfItems(const DataEntryHost& host, const ScheduleItemVector& items,
                        qmt_data::IWorkplace* workplace)
{
    if (items.empty() || !CheckItemsDeletable(host, items, false, false, true))
        return -1;
    return SendWorkplaceChanges(host, items, workplace,
                                workplace == nullptr ? kRemoveWorkplaceDescription
                                                     : kSetWorkplaceDescription);
}

int RemoveWorkplaceOfItems(const DataEntryHost& host, const ScheduleItemVector& items)
{
    if (items.empty() || !CheckItemsDeletable(host, items, false, false, true))
        return -1;
    // Shifts without a workplace would only add updates that change nothing. If none is left, the
    // document is empty and the result is -1.
    ScheduleItemVector withWorkplace;
    std::copy_if(items.begin(), items.end(), std::back_inserter(withWorkplace),
                 [](qmt_data::IScheduleItem* item) { return item->GetWorkplace() != nullptr; });
    return SendWorkplaceChanges(host, withWorkplace, nullptr, kRemoveWorkplaceDescription);
}

int RemoveWorkplaceInRange(const DataEntryHost& host, const EmployeeVector& employees, std::uint32_t first,
                           std::uint32_t last, std::int32_t planType, qmt_filters::IFilter* filter)
{
    // The clones outlive the collected list, which ends with the inner block before anything is
    // sent. This function owns them and releases each one after the send, whatever its result.
    ScheduleItemVector clones;
    {
        qmt_plan::ScheduleItemList shifts;
        shifts.CollectShifts(employees, first, last, planType, filter);
        qmt_plan::CloneItemsWithWorkplace(clones, shifts.items);
    }
    const int result = RemoveWorkplaceOfItems(host, clones);
    for (qmt_data::IScheduleItem* clone : clones)
        clone->Release();
    return result;
}

DataInputOutcome OpenSetWorkplaceDialog(const DataEntryHost& host, const ScheduleItemVector& items)
{
    // Only the first item's employee is checked, so the items must all belong to one employee.
    if (items.empty() || !CheckEmployeesWritable(host, {items.front()->GetEmployee()}, true))
        return DataInputOutcome::Nothing;
    ScheduleItemVector changeable;
    if (FilterChangeableScheduleItems(host, changeable, items) == 0)
        return DataInputOutcome::Nothing;
    // The model gets the filtered items, so shifts the user may not change stay out of the dialog.
    CSetWorkplaceDlgModel model(host, changeable);
    CSetWorkplaceDlg dialog(host, model, QApplication::activeWindow());
    return dialog.DoModal() == qmt_platform::IDOK ? DataInputOutcome::Sent : DataInputOutcome::Nothing;
}
