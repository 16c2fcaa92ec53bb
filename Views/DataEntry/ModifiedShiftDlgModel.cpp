/*
 * Turns a planned shift or an existing modified shift into starting times, dialog texts and a
 * change to send. Whether m_shift is set picks the source of each text, the caption and the
 * description of the send. The dialog overwrites times between construction and Confirm, which
 * sends whatever they hold at that moment. Confirm reports through its result whether the dialog
 * may close.
 */
#include "ModifiedShiftDlgModel.h"

#include "SendChanges.h"
#include "ShiftTypeInput.h"

#include <MessageBox.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <SharedHelpers.h>
#include <qmt_data.h>

namespace {

constexpr int kNewCaption = 29080;
constexpr int kEditCaption = 29081;
constexpr int kNewDescription = 27110;
constexpr int kEditDescription = 27111;

} // namespace

// When both pointers are passed, the shift wins and the item is dropped, so at most one of m_item
// and m_shift is set. The body reads m_host because host has already been moved from.
CModifiedShiftDlgModel::CModifiedShiftDlgModel(DataEntryHost host, qmt_data::IScheduleItem* item,
                                               qmt_data::IModifiedShift* shift)
    : m_host(std::move(host)), m_item(shift != nullptr ? nullptr : item), m_shift(shift)
{
    times = m_shift != nullptr ? ModifiedShiftTimes(m_shift) : PlannedShiftTimes(m_host, m_item);
}

std::u16string CModifiedShiftDlgModel::Caption() const
{
    // The employee stays null when neither pointer is set, and DialogEmployeeName is then called
    // with null.
    qmt_data::IEmployee* employee = m_shift != nullptr ? m_shift->GetEmployee()
                                    : m_item != nullptr ? m_item->GetEmployee()
                                                        : nullptr;
    return qmt_platform::FromQString(qmt_platform::FormatResString(
        m_shift != nullptr ? kEditCaption : kNewCaption, {qmt_platform::ToQString(DialogEmployeeName(m_host, employee))}));
}

std::u16string CModifiedShiftDlgModel::DateText() const
{
    const std::uint32_t date = m_shift != nullptr ? m_shift->GetDate() : m_item != nullptr ? m_item->GetDate() : 0;
    return qmt_toolkit::FormatDateOrDefault(date, u"", u"");
}

std::u16string CModifiedShiftDlgModel::ShiftTypeText() const
{
    qmt_data::IShiftType* shiftType = m_shift != nullptr ? m_shift->GetShiftType()
                                      : m_item != nullptr ? m_item->GetShiftType()
                                                          : nullptr;
    // A missing shift type and a type without a name both give an empty text, since a string must
    // not be built from a null pointer.
    const char16_t* name = shiftType == nullptr ? nullptr : shiftType->GetName();
    return name == nullptr ? std::u16string() : std::u16string(name);
}

DataDialogConfirmation CModifiedShiftDlgModel::Confirm()
{
    DataDialogConfirmation confirmation;
    qmt_rest::CScheduleDataChanges changes;
    if (!AddModifiedShiftChanges(changes, m_item, m_shift, times)) {
        // Neither a fixed nor a cycle shift: nothing can be modified.
        confirmation.end = true;
        confirmation.endCode = qmt_platform::IDCANCEL;
        return confirmation;
    }
    // A send that went through ends the dialog, so the items (which its
    // answer replaces) are not used again; after a failure they still hold.
    confirmation.sendResult =
        SendChangesIfAny(m_host, changes, m_shift != nullptr ? kEditDescription : kNewDescription);
    // Returning with end unset keeps the dialog open for another OK. A negative result counts as
    // gone through here, so it ends the dialog with IDOK.
    if (!DataDialogSendWentThrough(confirmation.sendResult))
        return confirmation;
    confirmation.end = true;
    confirmation.endCode = qmt_platform::IDOK;
    return confirmation;
}
