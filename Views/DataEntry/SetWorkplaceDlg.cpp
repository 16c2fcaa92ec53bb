/*
 * Moves values between the dialog's controls and CSetWorkplaceDlgModel, which makes the decisions.
 * OnInitDialog fills the controls from the model; OnOK writes the selection and the ticks back,
 * lets the model confirm, and applies the outcome to the dialog. The model is held by reference
 * and must outlive the dialog.
 */
#include "SetWorkplaceDlg.h"

#include "SendChanges.h"

#include <CheckControls.h>
#include <ControlHelpers.h>
#include <ControlWrappers.h>
#include <QComboBox>
#include <QLabel>
#include <QtText.h>

CSetWorkplaceDlg::CSetWorkplaceDlg(const DataEntryHost& host, CSetWorkplaceDlgModel& model, QWidget* parent)
    : CResizeDialog(qmt_controls::TemplateWithControls(kTemplate), parent), m_host(host), m_model(model)
{
}

CSetWorkplaceDlg::~CSetWorkplaceDlg()
{
    // Runs however the dialog was closed, so a size changed before a cancel is kept too.
    StoreSize(m_host.settings, "SetWorkplaceDlgLastSize");
}

bool CSetWorkplaceDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_host.settings, "SetWorkplaceDlgLastSize");
    setWindowTitle(qmt_platform::ToQString(m_model.Caption()));
    if (auto* date = Control<QLabel>(kDateTextId))
        date->setText(qmt_platform::ToQString(m_model.DateText()));
    if (auto* combo = Control<QComboBox>(kWorkplaceId)) {
        for (const auto& [workplace, text] : m_model.Workplaces())
            combo->addItem(qmt_platform::ToQString(text));
        combo->setCurrentIndex(m_model.workplaceSelection);
    }
    if (auto* box = Control<CCheckListBoxCtrl>(kShiftListId)) {
        CCustomCheckListBox& list = box->List();
        for (std::size_t i = 0; i < m_model.lines.size(); ++i) {
            // The row carries the address of its Line, and OnOK writes through it. The model's
            // lines must therefore not be added to, removed or reordered while the dialog is open.
            const int row = list.AddItem(qmt_platform::ToQString(m_model.lines[i].text), &m_model.lines[i]);
            if (QListWidgetItem* item = list.item(row))
                item->setCheckState(m_model.lines[i].ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    return true;
}

void CSetWorkplaceDlg::OnOK()
{
    if (auto* combo = Control<QComboBox>(kWorkplaceId))
        m_model.workplaceSelection = combo->currentIndex();
    if (auto* box = Control<CCheckListBoxCtrl>(kShiftListId)) {
        CCustomCheckListBox& list = box->List();
        for (int row = 0; row < list.count(); ++row)
            if (auto* line = static_cast<CSetWorkplaceDlgModel::Line*>(CCustomCheckListBox::GetItemData(list.item(row))))
                line->ticked = list.item(row)->checkState() == Qt::Checked;
    }
    // Confirm reads the selection and ticks stored above, so this call has to come last.
    ApplyDataDialogConfirmation(this, m_model.Confirm());
}
