/*
 * Moves a group below another one picked in a tree. OK first checks the move locally and posts it
 * only if nothing speaks against it; the result then decides whether the dialog closes or stays
 * open for another try.
 */
#include "MoveGroupDlg.h"

#include "GroupRules.h"

#include <CheckControls.h>
#include <DialogHelpers.h>
#include <QTreeWidget>
#include <RequestResults.h>
#include <ResourceLibrary.h>
#include <WaitCursor.h>
#include <qmt_settings.h>

namespace qmt_staff {

CMoveGroupDlg::CMoveGroupDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IGroup* group,
                             std::u16string groupText, QWidget* parent)
    : CResizeDialog(TemplateId, parent), m_services(services), m_group(group), m_groupText(std::move(groupText))
{
}

bool CMoveGroupDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_services.settings, SizeKey);
    if (auto* tree = Control<QTreeWidget>(TreeId)) {
        // Without settings the tree is expanded, just as with the setting's default.
        const bool expand = m_services.settings == nullptr ||
                            m_services.settings->GetSetting("DialogExpandGroupTree", true)->GetBool(true);
        qmt_controls::FillGroupTree(*tree, m_services.data, expand, m_group);
    }
    return true;
}

void CMoveGroupDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, GroupTextId, m_groupText);
}

// Stores the size before the base class closes the dialog, whatever the code, so a cancel keeps it
// too.
void CMoveGroupDlg::done(int code)
{
    StoreSize(m_services.settings, SizeKey);
    CResizeDialog::done(code);
}

void CMoveGroupDlg::FocusTree()
{
    if (QWidget* tree = GetDlgItem(TreeId); tree != nullptr && tree->isEnabled())
        tree->setFocus();
}

void CMoveGroupDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    auto* tree = Control<QTreeWidget>(TreeId);
    QTreeWidgetItem* item = tree != nullptr ? tree->currentItem() : nullptr;
    auto* target = item != nullptr ? static_cast<qmt_data::IGroup*>(CCheckTreeCtrl::GetItemData(item)) : nullptr;
    // Only Move goes on to the request; the other cases return here, and a refused target puts the
    // focus back on the tree.
    switch (CheckGroupMove(m_group, target)) {
    case MoveCheck::NothingToDo:
        EndDialog(qmt_platform::IDOK);
        return;
    case MoveCheck::NoTarget:
        FocusTree();
        return;
    case MoveCheck::IntoOwnSubtree:
        MessageBox(OwnSubtreeStringId, qmt_platform::MessageIcon::Error);
        FocusTree();
        return;
    case MoveCheck::NameTakenAtTarget:
        MessageBox(NameTakenStringId, qmt_platform::MessageIcon::Error);
        FocusTree();
        return;
    case MoveCheck::Move:
        break;
    }
    // The inner block ends the wait cursor before a message box can appear.
    int result;
    {
        qmt_platform::CWaitCursor wait;
        result = PostGroupMove(m_services.rest, m_group, target, qmt_platform::ResString(DescriptionStringId));
    }
    // Must come first: when it returns true the result has been dealt with, and the codes below
    // must not end the dialog again.
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true))
        return;
    if (result == qmt_results::kDuplicate) {
        MessageBox(RefusedStringId, qmt_platform::MessageIcon::Error);
        EndDialog(1000);
    } else if (result == qmt_results::kSuccess) {
        EndDialog(qmt_platform::IDOK);
    }
    // Any other failure was reported; the dialog stays open.
}

} // namespace qmt_staff
