#include "MasterDataItemDlg.h"

#include <DialogHelpers.h>

namespace qmt_masterdata {

CMasterDataItemDlg::CMasterDataItemDlg(int templateId, const ItemDialogTexts& texts, QWidget* parent)
    : CDialog(templateId, parent), m_texts(texts)
{
}

void CMasterDataItemDlg::InitItemDialog(std::int32_t editedId, bool readOnly)
{
    qmt_controls::SetDataItemDialogTitle(*this, m_texts.titleNew, m_texts.titleEdit, m_texts.titleReadOnly, editedId,
                                         readOnly);
    if (QWidget* ok = GetDlgItem(qmt_platform::IDOK))
        ok->setEnabled(!readOnly);
}

void CMasterDataItemDlg::FocusControl(int controlId)
{
    QWidget* control = GetDlgItem(controlId);
    if (control != nullptr && control->isEnabled())
        control->setFocus();
}

bool CMasterDataItemDlg::ShowNameProblem(NameProblem problem)
{
    int message = 0;
    int control = NameEditId;
    switch (problem) {
    case NameProblem::None:
        return false;
    case NameProblem::EmptyName:
        message = m_texts.emptyName;
        break;
    case NameProblem::SameName:
        message = m_texts.sameName;
        break;
    case NameProblem::EmptyShortName:
        message = m_texts.emptyShortName;
        control = ShortNameEditId;
        break;
    }
    MessageBox(message, qmt_platform::MessageIcon::Error);
    FocusControl(control);
    return true;
}

void CMasterDataItemDlg::FinishSave(int result)
{
    SaveReaction reaction = ReactToSaveResult(result);
    if (reaction.outcome == SaveOutcome::AskConflict) {
        const bool goBack = MessageBox(m_texts.conflictQuestion, qmt_platform::MessageIcon::Warning,
                                       qmt_platform::MessageButtons::YesNo) == qmt_platform::IDYES;
        reaction = ReactToConflictAnswer(goBack);
        if (goBack)
            FocusControl(NameEditId);
    }
    if (reaction.outcome == SaveOutcome::End)
        EndDialog(reaction.endCode);
}

} // namespace qmt_masterdata
