#pragma once
// CExampleFilterDlg: the shell of the example filter dialog. It moves the
// name and the chosen rule between its controls and its members, enables
// the shift-type list when the rule reads it, and on OK refuses a name the
// rules refuse, with one message and the focus on the name. It holds no rule
// itself. The caller reads m_name and m_rule after IDOK.

#include "ExampleFilterRules.h"

#include <Dialog.h>

namespace example_filters {

class CExampleFilterDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 9601;
    static constexpr int NameEditId = 1001;
    static constexpr int RuleComboId = 1002;
    static constexpr int ShiftTypeListId = 1003;
    static constexpr int NameRefusedStringId = 9610;

    CExampleFilterDlg(std::u16string ownName, std::vector<std::u16string> savedNames, QWidget* parent = nullptr);

    std::u16string m_name;
    ShiftRule m_rule = ShiftRule::AllShifts;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    void UpdateControls();

    std::u16string m_ownName;
    std::vector<std::u16string> m_savedNames;
    int m_ruleIndex = 0;
};

} // namespace example_filters
