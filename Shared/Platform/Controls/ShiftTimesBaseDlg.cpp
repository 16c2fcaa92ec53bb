/*
 * Moves a shift's times and hours between the dialog's edits and m_ranges and m_hours. Both
 * directions run through DoDataExchange, which hands the times to DDX_ShiftTime and the hours to
 * DDX_Decimal. The compute button takes a shorter path: it saves only the times, passes them to
 * ShiftHours and shows only the hours. SaveTimes does the full exchange first and then lets
 * CheckShiftTimes judge the members, so the check sees what the edits made of the typed text.
 */
#include "ShiftTimesBaseDlg.h"

#include "ControlHelpers.h"
#include "DateTimeEdits.h"
#include "NumericEdits.h"
#include <ResourceImages.h>
#include "ResourceLibrary.h"
#include "Time.h"

#include <QIcon>
#include <QPushButton>

using namespace qmt_controls;

namespace {

constexpr int kRangeCount = 3;
constexpr int kHoursSpinId = 1222;

// The spin button beside each edit: 10 above the edit's id.
constexpr int SpinOf(int editId) { return editId == CShiftTimesBaseDlg::HoursEditId ? kHoursSpinId : editId + 10; }

} // namespace

void DDX_ShiftTime(CDataExchange& dx, int controlId, ShiftTime& time)
{
    qmt_date_time::TTime value = MakeTime(time.minutes);
    // MakeTime is given only the minutes, so the empty flag has to be carried over separately in
    // both directions.
    value.empty = time.empty;
    DDX_TimeEdit(dx, controlId, value);
    if (dx.IsSaving())
        time = {value.empty ? 0 : value.minutes, value.empty};
}

void DDX_Decimal(CDataExchange& dx, int controlId, double& value)
{
    auto* edit = dx.Dialog().Control<CDoubleEdit>(controlId);
    if (edit == nullptr)
        return;
    if (dx.IsSaving()) {
        // Validation comes before the read, so that GetValue returns the corrected number and not
        // the one from before the check.
        edit->Validate();
        value = edit->GetValue();
    } else {
        edit->SetValue(value);
    }
}

CShiftTimesBaseDlg::CShiftTimesBaseDlg(int templateId, QWidget* parent)
    : CDialog(TemplateWithControls(templateId), parent)
{
    // In minutes after midnight: 480 / 60 is 8:00 and 960 / 60 is 16:00, which agrees with the
    // default of 8.0 hours. The other two ranges keep their empty default.
    m_ranges[0] = {{480, false}, {960, false}};
    OnCommand(ComputeButtonId, BN_CLICKED, [this] { ComputeHours(); });
}

bool CShiftTimesBaseDlg::OnInitDialog()
{
    // The edits of range 0 take no blank (a blank reads as 0:00); those of
    // ranges 1 and 2 do (no time).
    for (int i = 0; i < kRangeCount; ++i)
        for (const int id : {StartEditId(i), EndEditId(i)})
            if (auto* edit = Control<CTimeEdit>(id))
                edit->m_blankAllowed = i > 0;
    if (auto* hours = Control<CDoubleEdit>(HoursEditId))
        hours->m_step = 0.25;
    for (int i = 0; i < kRangeCount; ++i)
        for (const int id : {StartEditId(i), EndEditId(i)})
            if (auto* spin = Control<CCustomSpinButtonCtrl>(SpinOf(id)))
                spin->SetBuddy(GetDlgItem(id));
    if (auto* spin = Control<CCustomSpinButtonCtrl>(kHoursSpinId))
        spin->SetBuddy(GetDlgItem(HoursEditId));
    const bool result = CDialog::OnInitDialog();
    if (auto* button = Control<QPushButton>(ComputeButtonId))
    {
        button->setToolTip(qmt_platform::LoadResString(ComputeToolTipId));
        qmt_platform::SetButtonIcon(button, ComputeIconId);
    }
    return result;
}

void CShiftTimesBaseDlg::ExchangeTimes(CDataExchange& dx)
{
    for (int i = 0; i < kRangeCount; ++i)
    {
        ShiftRange& range = m_ranges[static_cast<std::size_t>(i)];
        DDX_ShiftTime(dx, StartEditId(i), range.start);
        DDX_ShiftTime(dx, EndEditId(i), range.end);
    }
}

void CShiftTimesBaseDlg::DoDataExchange(CDataExchange& dx)
{
    ExchangeTimes(dx);
    DDX_Decimal(dx, HoursEditId, m_hours);
}

void CShiftTimesBaseDlg::ComputeHours()
{
    // Only the times: the hours edit is about to be overwritten.
    CDataExchange dx(*this, true);
    ExchangeTimes(dx);
    // The ranges are not checked here: a range with only one time adds nothing to the sum and
    // raises no message until SaveTimes runs.
    m_hours = ShiftHours(m_ranges);
    // A second exchange is needed because the direction is fixed per object; it touches the hours
    // edit alone.
    CDataExchange show(*this, false);
    DDX_Decimal(show, HoursEditId, m_hours);
}

bool CShiftTimesBaseDlg::SaveTimes()
{
    if (!UpdateData(true))
        return false;
    const ShiftTimesProblem problem = CheckShiftTimes(m_ranges);
    if (problem.messageId == 0)
        return true;
    MessageBox(problem.messageId, qmt_platform::MessageIcon::Error);
    if (QWidget* edit = GetDlgItem(problem.focusControl))
        edit->setFocus();
    return false;
}
