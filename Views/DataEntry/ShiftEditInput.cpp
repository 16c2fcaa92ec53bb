/*
 * Guards, prepares and sends edits of custom and modified shifts. The openers run their access
 * checks first and only then build a model and show its dialog, reporting Sent when the dialog
 * ends with IDOK. AddModifiedShiftChanges turns a set of times into document entries, while
 * PlannedShiftTimes and ModifiedShiftTimes read such times from a shift type or a modified shift.
 * ResetModifiedShifts goes the other way without a dialog, replacing modified shifts by fixed ones
 * in a single send.
 */
#include "ShiftEditInput.h"

#include "CustomShiftDlg.h"
#include "ModifiedShiftDlg.h"
#include "ShiftTypeInput.h"

#include <QApplication>

#include <MessageBox.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <StringFormatter.h>
#include <algorithm>
#include <qmt_data.h>
#include <set>

namespace {

constexpr int kResetDescription = 27112;
constexpr int kInvalidModifiedShiftsMessage = 504;

// Gives 0 for an item without a shift type, so callers need no null check of their own.
std::int32_t CategoryOf(qmt_data::IShiftType* shiftType)
{
    return shiftType == nullptr ? 0 : shiftType->GetCategory();
}

} // namespace

std::int32_t ClampPartCount(std::int32_t count)
{
    // ShiftTimes has room for three parts, so this clamp also keeps the part loops inside its
    // arrays: 0 becomes 1 and 5 becomes 3.
    return std::clamp(count, 1, 3);
}

std::int32_t MinuteOfDay(std::int32_t minutes)
{
    // The remainder of a negative number is negative in C++, hence the added day: -30 stays -30,
    // becomes 1410 and is 23:30. 1500 becomes 60, and 1440 becomes 0, so midnight at the end of a
    // day is stored as 0.
    return ((minutes % 1440) + 1440) % 1440;
}

ShiftTimes PlannedShiftTimes(const DataEntryHost& host, qmt_data::IScheduleItem* item)
{
    ShiftTimes times;
    qmt_data::IShiftType* shiftType = item == nullptr ? nullptr : item->GetShiftType();
    // An item without a shift type yields the defaults: one part from 0 to 0 and no hours.
    if (shiftType == nullptr)
        return times;
    const std::int32_t day = GetDayIndex(host, item->GetDate());
    times.partCount = ClampPartCount(shiftType->GetPartCount(day));
    for (std::int32_t part = 0; part < times.partCount; ++part) {
        times.starts[part] = MinuteOfDay(shiftType->GetStartAt(day, part));
        times.ends[part] = MinuteOfDay(shiftType->GetEndAt(day, part));
    }
    times.actualHours = shiftType->GetActualHours(day);
    return times;
}

ShiftTimes ModifiedShiftTimes(qmt_data::IModifiedShift* shift)
{
    ShiftTimes times;
    times.partCount = ClampPartCount(shift->GetPartCount());
    for (std::int32_t part = 0; part < times.partCount; ++part) {
        times.starts[part] = MinuteOfDay(shift->GetStartAt(std::uint32_t(part)));
        times.ends[part] = MinuteOfDay(shift->GetEndAt(std::uint32_t(part)));
    }
    times.actualHours = shift->GetActualHours();
    return times;
}

// An existing modified shift takes precedence over the item, which may then be null. Every return
// of false comes before the first entry is added, so a refused call leaves the document as it was.
bool AddModifiedShiftChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IScheduleItem* item,
                             qmt_data::IModifiedShift* existing, const ShiftTimes& times)
{
    qmt_data::IEmployee* employee = existing != nullptr ? existing->GetEmployee()
                                    : item != nullptr   ? item->GetEmployee()
                                                        : nullptr;
    qmt_data::IModifiedShifts* collection = employee == nullptr ? nullptr : employee->GetModifiedShifts();
    if (collection == nullptr)
        return false;
    // With no existing shift, the employee found above can only have come from the item, so the
    // item is not null here.
    if (existing == nullptr && !item->IsFixedShift() && !item->IsShiftCycleShift())
        return false;
    qmt_data::IModifiedShift* shift = collection->CreateItem();
    if (shift == nullptr)
        return false;
    if (existing != nullptr) {
        // The edit is made on a copy, which goes into the updated list; the shift in the data
        // module keeps its values. Copying first also carries over whatever is not set below.
        shift->CopyFrom(existing);
    } else {
        // The planned shift has to give way in the same document; otherwise the modified shift
        // would be created beside it.
        if (qmt_data::IFixedShift* fixed = item->GetFixedShift()) {
            qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, fixed);
        } else if (qmt_data::IShiftCycleAssignment* assignment = item->GetShiftCycleAssignment()) {
            if (qmt_data::IShiftCycleException* exception =
                    assignment->CreateException(item->GetDate(), item->GetPlanType()))
                qmt_rest::CScheduleDataChanges::AddItem(changes.created, exception);
        }
        shift->SetDate(item->GetDate());
        shift->SetShiftType(item->GetShiftType());
        shift->SetWorkplace(item->GetWorkplace());
        shift->SetPlanType(item->GetPlanType());
    }
    // The times come from the caller, so their part count is clamped again before it is used as a
    // loop bound.
    const std::int32_t parts = ClampPartCount(times.partCount);
    shift->SetPartCount(parts);
    for (std::int32_t part = 0; part < parts; ++part) {
        shift->SetStartAt(std::uint32_t(part), MinuteOfDay(times.starts[part]));
        shift->SetEndAt(std::uint32_t(part), MinuteOfDay(times.ends[part]));
    }
    shift->SetActualHours(times.actualHours);
    qmt_rest::CScheduleDataChanges::AddItem(existing != nullptr ? changes.updated : changes.created, shift);
    return true;
}

bool CheckModifiedShiftsValid(const ModifiedShiftVector& shifts)
{
    // An empty list counts as valid, since all_of is true for no elements.
    const bool valid = std::all_of(shifts.begin(), shifts.end(), [](qmt_data::IModifiedShift* shift) {
        return shift->IsShiftTypeValidOnDate();
    });
    if (valid)
        return true;
    // The text is a template with the field "count": the number of all the
    // shifts of the reset, not only of the invalid ones.
    const std::u16string count = qmt_platform::FromQString(QString::number(qulonglong(shifts.size())));
    // The bare number is the fallback: if the resource text is not a usable template, the
    // formatter throws and the box shows just the count, for example "12".
    std::u16string text = count;
    try {
        stk::CStringFormatter formatter;
        formatter.SetFormat(qmt_platform::ResString(kInvalidModifiedShiftsMessage), u"%{count}");
        text = formatter.Apply({{u"count", count}});
    } catch (const stk::CStringFormatterException&) {
    }
    qmt_platform::MessageBoxText(qmt_platform::ToQString(text), qmt_platform::MessageIcon::Error);
    return false;
}

int ResetModifiedShifts(const DataEntryHost& host, const ModifiedShiftVector& shifts)
{
    if (shifts.empty())
        return -1;
    EmployeeVector employees;
    std::set<std::int32_t> categories;
    for (qmt_data::IModifiedShift* shift : shifts) {
        // Each employee is checked once, however many of the shifts are theirs.
        if (std::find(employees.begin(), employees.end(), shift->GetEmployee()) == employees.end())
            employees.push_back(shift->GetEmployee());
        // Shift types without a positive category are left out of the category check.
        if (const std::int32_t category = CategoryOf(shift->GetShiftType()); category > 0)
            categories.insert(category);
    }
    // The order matters: the first check that fails ends the reset, and the later ones do not run.
    // No document exists yet, so nothing has to be undone.
    if (!CheckEmployeesWritable(host, employees, true) ||
        !CheckCategories(host, {categories.begin(), categories.end()}, true) ||
        !CheckModifiedShiftsValid(shifts))
        return -1;
    qmt_rest::CScheduleDataChanges changes;
    for (qmt_data::IModifiedShift* shift : shifts) {
        qmt_data::IFixedShifts* fixedShifts = shift->GetEmployee()->GetFixedShifts();
        qmt_data::IFixedShift* fixed = fixedShifts == nullptr ? nullptr : fixedShifts->CreateItem();
        // The deletion is added only once its replacement exists, so a modified shift for which no
        // fixed shift can be created stays in the schedule. If that happens to all of them, the
        // document stays empty and the result is -1.
        if (fixed == nullptr)
            continue;
        qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, shift);
        // No times are copied: the new fixed shift refers to the shift type alone, which drops the
        // modified times.
        fixed->SetDate(shift->GetDate());
        fixed->SetShiftType(shift->GetShiftType());
        fixed->SetWorkplace(shift->GetWorkplace());
        fixed->SetPlanType(shift->GetPlanType());
        qmt_rest::CScheduleDataChanges::AddItem(changes.created, fixed);
    }
    return SendChangesIfAny(host, changes, kResetDescription);
}

namespace {

DataInputOutcome RunCustomShiftDialog(CCustomShiftDlgModel& model)
{
    CCustomShiftDlg dialog(model, QApplication::activeWindow());
    // Only IDOK counts as sent. Other end codes, including the 1001 to 1003 that a failed request
    // can cause, give Nothing.
    return dialog.DoModal() == qmt_platform::IDOK ? DataInputOutcome::Sent : DataInputOutcome::Nothing;
}

// Callers pass either a planned item or a modified shift and null for the other, which tells
// creating from editing.
DataInputOutcome RunModifiedShiftDialog(const DataEntryHost& host, qmt_data::IScheduleItem* item,
                                        qmt_data::IModifiedShift* shift)
{
    CModifiedShiftDlgModel model(host, item, shift);
    CModifiedShiftDlg dialog(host, model, QApplication::activeWindow());
    return dialog.DoModal() == qmt_platform::IDOK ? DataInputOutcome::Sent : DataInputOutcome::Nothing;
}

} // namespace

DataInputOutcome OpenNewCustomShiftDialog(const DataEntryHost& host, const EmployeeVector& employees,
                                          std::uint32_t first, std::uint32_t last, std::int32_t planType)
{
    if (!RequireEmployees(employees) || !CheckEmployeesWritable(host, employees, true) ||
        !CanScheduleCustomShifts(host, true))
        return DataInputOutcome::Nothing;
    CCustomShiftDlgModel model(host, employees, planType, nullptr);
    // The range may be given backwards: first 120 and last 117 become 117 to 120.
    model.first = std::min(first, last);
    model.last = std::max(first, last);
    return RunCustomShiftDialog(model);
}

DataInputOutcome EditCustomShift(const DataEntryHost& host, qmt_data::ICustomShift* shift)
{
    // The null test must stay first, because the later conditions and the model use the shift.
    if (shift == nullptr || !CheckEmployeesWritable(host, {shift->GetEmployee()}, true) ||
        !CanScheduleCustomShifts(host, true))
        return DataInputOutcome::Nothing;
    CCustomShiftDlgModel model(host, {shift->GetEmployee()}, shift->GetPlanType(), shift);
    return RunCustomShiftDialog(model);
}

DataInputOutcome OpenNewModifiedShiftDialog(const DataEntryHost& host, qmt_data::IScheduleItem* item)
{
    if (item == nullptr || !CheckEmployeesWritable(host, {item->GetEmployee()}, true) ||
        !CheckCategories(host, {CategoryOf(item->GetShiftType())}, true))
        return DataInputOutcome::Nothing;
    // AddModifiedShiftChanges refuses the same items, so the dialog is not opened for input that
    // could not be turned into a change.
    if (!item->IsFixedShift() && !item->IsShiftCycleShift())
        return DataInputOutcome::Nothing;
    return RunModifiedShiftDialog(host, item, nullptr);
}

DataInputOutcome EditModifiedShift(const DataEntryHost& host, qmt_data::IModifiedShift* shift)
{
    if (shift == nullptr || !CheckEmployeesWritable(host, {shift->GetEmployee()}, true) ||
        !CheckCategories(host, {CategoryOf(shift->GetShiftType())}, true))
        return DataInputOutcome::Nothing;
    return RunModifiedShiftDialog(host, nullptr, shift);
}
