/*
 * Lets the user edit the times of a modified shift and passes them back to the model. The
 * constructor copies the model's times into the ranges and hours of the base dialog, and
 * OnInitDialog fills the texts. OnOK writes the ranges back before Confirm, because Confirm builds
 * the change from the model's times. The model is held by reference and must outlive the dialog.
 */
#include "ModifiedShiftDlg.h"

#include "CustomShiftDlgModel.h"
#include "SendChanges.h"

#include <QLabel>
#include <QtText.h>

CModifiedShiftDlg::CModifiedShiftDlg(const DataEntryHost& host, CModifiedShiftDlgModel& model, QWidget* parent)
    : CShiftTimesBaseDlg(kTemplate, parent), m_host(host), m_model(model)
{
    const ShiftTimes& times = m_model.times;
    // With a partCount of 1, range 0 takes starts[0] and ends[0], and the later ranges are set
    // empty.
    for (std::size_t part = 0; part < m_ranges.size(); ++part)
        m_ranges[part] = std::int32_t(part) < times.partCount
                             ? qmt_controls::ShiftRange{{times.starts[part], false}, {times.ends[part], false}}
                             : qmt_controls::ShiftRange{};
    m_hours = times.actualHours;
}

bool CModifiedShiftDlg::OnInitDialog()
{
    setWindowTitle(qmt_platform::ToQString(m_model.Caption()));
    if (auto* date = Control<QLabel>(kDateTextId))
        date->setText(qmt_platform::ToQString(m_model.DateText()));
    if (auto* shiftType = Control<QLabel>(kShiftTypeTextId))
        shiftType->setText(qmt_platform::ToQString(m_model.ShiftTypeText()));
    return CShiftTimesBaseDlg::OnInitDialog();
}

void CModifiedShiftDlg::OnOK()
{
    // The click comes before SaveTimes, so the times are saved after the computation has run.
    if (ReadBoolSetting(m_host, "ModifiedShiftDlgAutoCalculation", false))
        ClickControl(ComputeButtonId);
    if (!SaveTimes())
        return;
    ShiftTimes& times = m_model.times;
    times.partCount = UsedRangeCount(m_ranges);
    // Slots past partCount are written as well, so no earlier time stays behind in them.
    for (std::size_t part = 0; part < m_ranges.size(); ++part) {
        times.starts[part] = m_ranges[part].start.minutes;
        times.ends[part] = m_ranges[part].end.minutes;
    }
    times.actualHours = m_hours;
    ApplyDataDialogConfirmation(this, m_model.Confirm());
}
