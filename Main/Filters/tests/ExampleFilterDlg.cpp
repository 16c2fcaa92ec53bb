/*
 * Edits a filter's name and shift rule. The rule travels as an index into ShiftRulesShown:
 * OnInitDialog derives it from m_rule, DoDataExchange moves it to and from the combo box, and OnOK
 * turns it back. After a refused name m_name already holds the refused text, while m_rule is still
 * unchanged.
 */
#include "ExampleFilterDlg.h"

#include <QComboBox>
#include <iterator>

namespace example_filters {

// m_name is declared before m_ownName, so it copies the parameter before the move empties it.
CExampleFilterDlg::CExampleFilterDlg(std::u16string ownName, std::vector<std::u16string> savedNames,
                                     QWidget* parent)
    : CDialog(TemplateId, parent), m_name(ownName), m_ownName(std::move(ownName)),
      m_savedNames(std::move(savedNames))
{
    OnCommand(RuleComboId, CBN_SELCHANGE, [this] { UpdateControls(); });
}

bool CExampleFilterDlg::OnInitDialog()
{
    // Done before the base class call so that the index is ready for the first data exchange.
    for (std::size_t i = 0; i < std::size(ShiftRulesShown); ++i) {
        if (ShiftRulesShown[i] == m_rule)
            m_ruleIndex = static_cast<int>(i);
    }
    CDialog::OnInitDialog();
    UpdateControls();
    return true;
}

void CExampleFilterDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, NameEditId, m_name);
    DDV_MaxChars(dx, NameEditId, 100);
    DDX_CBIndex(dx, RuleComboId, m_ruleIndex);
}

void CExampleFilterDlg::UpdateControls()
{
    auto* combo = Control<QComboBox>(RuleComboId);
    const int index = combo ? combo->currentIndex() : -1;
    // Without a combo box or a selection the index is -1; the check then disables the list and
    // keeps the array from being read out of range.
    const bool shown = index >= 0 && index < static_cast<int>(std::size(ShiftRulesShown));
    if (QWidget* list = GetDlgItem(ShiftTypeListId))
        list->setEnabled(shown && ShiftTypeListEnabled(ShiftRulesShown[index]));
}

void CExampleFilterDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    if (!CanSaveUnder(m_name, m_ownName, m_savedNames)) {
        MessageBox(NameRefusedStringId, qmt_platform::MessageIcon::Error);
        if (QWidget* name = GetDlgItem(NameEditId))
            name->setFocus();
        return;
    }
    if (m_ruleIndex >= 0 && m_ruleIndex < static_cast<int>(std::size(ShiftRulesShown)))
        m_rule = ShiftRulesShown[m_ruleIndex];
    EndDialog(qmt_platform::IDOK);
}

} // namespace example_filters
