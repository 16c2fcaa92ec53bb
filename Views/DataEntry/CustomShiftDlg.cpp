/*
 * Connects the controls of the custom shift dialog to CCustomShiftDlgModel, which holds the values
 * and builds the change. The constructor copies the times and the workplace index out of the
 * model, and DoDataExchange moves the other values straight between the controls and
 * m_model.input. OnOK first saves the times, then hands times and workplace back to the model, and
 * only then calls Confirm.
 */
#include "CustomShiftDlg.h"

#include "SendChanges.h"

#include <ControlHelpers.h>
#include <ControlWrappers.h>
#include <DateTimeEditRules.h>
#include <DateTimeEdits.h>
#include <ImageTextComboBox.h>
#include <NumericEdits.h>
#include <QComboBox>
#include <QLabel>
#include <QtText.h>
#include <SmallDialogs.h>

namespace {

void DDX_Color(CDataExchange& dx, int controlId, std::uint32_t& colour)
{
    auto* button = dx.Dialog().Control<CColorPickerButton>(controlId);
    if (button == nullptr)
        return;
    // On saving, a button that stands at CLR_DEFAULT leaves the colour as it was, so that marker
    // value never gets into the shift's data.
    if (dx.IsSaving()) {
        if (button->m_color != CColorPickerButton::CLR_DEFAULT)
            colour = button->m_color;
    } else {
        button->m_color = colour;
        button->update();
    }
}

} // namespace

CCustomShiftDlg::CCustomShiftDlg(CCustomShiftDlgModel& model, QWidget* parent)
    : CShiftTimesBaseDlg(model.Editing() ? kEditTemplate : kNewTemplate, parent), m_model(model)
{
    // The dialog works on its own copies of ranges and hours; the model sees changed times only
    // when OnOK copies them back.
    m_ranges = m_model.input.ranges;
    m_hours = m_model.input.hours;
    m_workplaceSelection = m_model.WorkplaceSelection();
    RouteCalendarButtons(*this);
}

bool CCustomShiftDlg::OnInitDialog()
{
    if (!m_model.Editing())
        SetUp(*this);
    else if (auto* date = Control<QLabel>(kDateTextId)) {
        date->setText(qmt_platform::ToQString(m_model.DateText()));
    }
    setWindowTitle(qmt_platform::ToQString(m_model.Caption()));
    for (const int id : {kNameId, kShortNameId})
        if (auto* edit = Control<QLineEdit>(id))
            edit->setMaxLength(int(CustomShiftInput::kMaxNameLength));
    auto* combo = Control<QComboBox>(kWorkplaceId);
    if (combo != nullptr) {
        // Entries go in with the order of Workplaces(), because the selected index is later used
        // directly as an index into that vector.
        for (const auto& [workplace, text] : m_model.Workplaces())
            combo->addItem(qmt_platform::ToQString(text));
    }
    if (m_model.Workplaces().empty()) {
        // The layout closes the gap of the hidden row.
        for (const int id : {kWorkplaceLabelId, kWorkplaceId})
            if (QWidget* control = GetDlgItem(id))
                control->hide();
    }
    return CShiftTimesBaseDlg::OnInitDialog();
}

void CCustomShiftDlg::DoDataExchange(CDataExchange& dx)
{
    // The edit form shows its date as plain text, so the two date fields are exchanged for new
    // shifts only.
    if (!m_model.Editing()) {
        DDX_DayNumber(dx, kFirstDateId, m_model.first);
        DDX_DayNumber(dx, kLastDateId, m_model.last);
    }
    CustomShiftInput& input = m_model.input;
    DDX_Text(dx, kNameId, input.name);
    DDX_Text(dx, kShortNameId, input.shortName);
    DDX_Color(dx, kTextColorId, input.textColor);
    DDX_Color(dx, kBarColorId, input.barColor);
    DDX_Color(dx, kBackgroundColorId, input.backgroundColor);
    DDX_Check(dx, kBoldId, input.bold);
    DDX_Check(dx, kNoSurchargeId, input.noSurcharge);
    if (!m_model.Workplaces().empty())
        DDX_CBIndex(dx, kWorkplaceId, m_workplaceSelection);
    CShiftTimesBaseDlg::DoDataExchange(dx);
}

void CCustomShiftDlg::OnOK()
{
    // The computation has to run before SaveTimes, so that the times and hours are saved after it.
    if (ReadBoolSetting(m_model.Host(), "CustomShiftDlgAutoCalculation", false))
        ClickControl(ComputeButtonId);
    if (!SaveTimes())
        return;
    CustomShiftInput& input = m_model.input;
    input.ranges = m_ranges;
    input.hours = m_hours;
    const auto& workplaces = m_model.Workplaces();
    // An index outside the list, such as -1 for no selection, gives no workplace, just as entry 0
    // does.
    input.workplace = m_workplaceSelection >= 0 && std::size_t(m_workplaceSelection) < workplaces.size()
                          ? workplaces[std::size_t(m_workplaceSelection)].first
                          : nullptr;
    const DataDialogConfirmation confirmation = m_model.Confirm();
    // The names as the model completed them.
    UpdateData(false);
    ApplyDataDialogConfirmation(this, confirmation);
}
