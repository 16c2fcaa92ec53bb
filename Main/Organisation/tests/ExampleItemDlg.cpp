/*
 * Runs the save check of the example dialog: OnOK reads the controls into the members through
 * DoDataExchange, asks the rules, and either ends the dialog with IDOK or shows one message and
 * leaves it open.
 */
#include "ExampleItemDlg.h"

namespace example_organisation {

CExampleItemDlg::CExampleItemDlg(CExampleItemRules rules, QWidget* parent)
    : CDialog(TemplateId, parent), m_rules(std::move(rules))
{
}

void CExampleItemDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, NameEditId, m_name);
    DDV_MaxChars(dx, NameEditId, 100);
    DDX_Text(dx, ShortNameEditId, m_shortName);
}

void CExampleItemDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    struct Message
    {
        int stringId;
        int controlId;
    };
    Message message{};
    // The None case returns from inside the switch, so the code after it runs for a problem alone,
    // with message filled.
    switch (m_rules.Check(m_name, m_shortName)) {
    case ItemNameProblem::None:
        EndDialog(qmt_platform::IDOK);
        return;
    case ItemNameProblem::EmptyName:
        message = {EmptyNameStringId, NameEditId};
        break;
    case ItemNameProblem::SameName:
        message = {SameNameStringId, NameEditId};
        break;
    case ItemNameProblem::EmptyShortName:
        message = {EmptyShortNameStringId, ShortNameEditId};
        break;
    }
    MessageBox(message.stringId, qmt_platform::MessageIcon::Error);
    // A missing or disabled control is passed over, as it cannot take the focus.
    if (QWidget* control = GetDlgItem(message.controlId); control != nullptr && control->isEnabled())
        control->setFocus();
}

} // namespace example_organisation
