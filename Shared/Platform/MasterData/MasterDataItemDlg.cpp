/*
 * Carries an item dialog from its opening to its end: size and title at the start, name problems
 * before a save, and the reaction to the save's result. The decision about a result comes from the
 * item-editor model; the code here only shows messages, moves the focus and ends the dialog. The
 * exchange functions at the end move values between a dialog's variables and its colour and number
 * controls, in the direction given by the CDataExchange.
 */
#include "MasterDataItemDlg.h"

#include <DialogHelpers.h>
#include <ImageTextComboBox.h>
#include <NumericEdits.h>
#include <Questions.h>

namespace qmt_masterdata {

// The texts are copied, but the settings and the size key are kept as pointers and used again in
// done(), so both must outlive the dialog.
CMasterDataItemDlg::CMasterDataItemDlg(int templateId, const ItemDialogTexts& texts, QWidget* parent,
                                       qmt_settings::ISettings* settings, const char* sizeKey)
    : CResizeDialog(templateId, parent), m_texts(texts), m_sizeSettings(settings), m_sizeKey(sizeKey)
{
}

bool CMasterDataItemDlg::OnInitDialog()
{
    if (m_sizeKey == nullptr)
        return CDialog::OnInitDialog(); // a fixed layout: no size grip, no size to keep
    CResizeDialog::OnInitDialog();
    RestoreSize(m_sizeSettings, m_sizeKey);
    return true;
}

void CMasterDataItemDlg::done(int code)
{
    // The size is stored whatever the end code is, so a cancelled dialog keeps its new size too.
    if (m_sizeKey != nullptr)
        StoreSize(m_sizeSettings, m_sizeKey);
    CResizeDialog::done(code);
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

// A true result means that a problem was shown and the caller should not go on to save.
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
    // The answer to the conflict question replaces the first reaction, so the test at the end
    // serves both paths. An outcome other than End leaves the dialog open with its fields as they
    // are.
    SaveReaction reaction = ReactToSaveResult(result);
    if (reaction.outcome == SaveOutcome::AskConflict) {
        const bool goBack = qmt_platform::AskQuestion(m_texts.conflictQuestion, this);
        reaction = ReactToConflictAnswer(goBack);
        if (goBack)
            FocusControl(NameEditId);
    }
    if (reaction.outcome == SaveOutcome::End)
        EndDialog(reaction.endCode);
}

void DDX_ColourButton(CDataExchange& dx, int controlId, std::uint32_t& colour)
{
    auto* button = dx.Dialog().Control<CColorPickerButton>(controlId);
    if (button == nullptr)
        return;
    if (dx.IsSaving()) {
        colour = button->m_color;
    } else {
        button->m_color = colour;
        // The colour is written straight into the button's member, so the repaint has to be
        // requested here.
        button->update();
    }
}

namespace {

// Saving validates before it reads: if the text does not validate, the pass fails at this control
// and `value` keeps what it had.
template <typename Edit, typename Value> void ExchangeRulesEdit(CDataExchange& dx, int controlId, Value& value)
{
    auto* edit = dx.Dialog().Control<Edit>(controlId);
    if (edit == nullptr)
        return;
    if (!dx.IsSaving())
        edit->SetValue(value);
    else if (!edit->Validate())
        dx.Fail(controlId);
    else
        value = edit->GetValue();
}

} // namespace

void DDX_DoubleEdit(CDataExchange& dx, int controlId, double& value)
{
    ExchangeRulesEdit<CDoubleEdit>(dx, controlId, value);
}

void DDX_IntEdit(CDataExchange& dx, int controlId, int& value)
{
    ExchangeRulesEdit<CIntEdit>(dx, controlId, value);
}

} // namespace qmt_masterdata
