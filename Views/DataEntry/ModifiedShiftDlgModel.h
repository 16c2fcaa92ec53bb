#pragma once
// What the modified shift dialog decides, without a widget: the times it
// starts from (the planned shift's for its day, or the modified shift's),
// its texts, and what OK sends (AddModifiedShiftChanges): a planned shift
// turned into a modified shift, or the modified shift with its new times.

#include "ShiftEditInput.h"

#include <string>

struct DataDialogConfirmation;

class CModifiedShiftDlgModel
{
public:
    // Exactly one of item (a fixed or a cycle shift) and shift is given.
    CModifiedShiftDlgModel(DataEntryHost host, qmt_data::IScheduleItem* item, qmt_data::IModifiedShift* shift);

    ShiftTimes times;

    std::u16string Caption() const;
    std::u16string DateText() const;
    std::u16string ShiftTypeText() const;

    // After the dialog's times check: builds and sends the change.
    DataDialogConfirmation Confirm();

private:
    DataEntryHost m_host;
    qmt_data::IScheduleItem* m_item;
    qmt_data::IModifiedShift* m_shift;
};
