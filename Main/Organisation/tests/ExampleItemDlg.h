#pragma once
// CExampleItemDlg: the shell of the example item dialog. It moves the name
// and short name between its controls and its members, asks the rules, and
// shows the one message of the first problem with the focus on its control;
// it holds no rule itself. The caller reads m_name and m_shortName after IDOK.

#include "ExampleItemRules.h"

#include <Dialog.h>

namespace example_organisation {

class CExampleItemDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 9801;
    static constexpr int NameEditId = 1041;
    static constexpr int ShortNameEditId = 1042;
    // The message of each problem.
    static constexpr int EmptyNameStringId = 9810;
    static constexpr int SameNameStringId = 9811;
    static constexpr int EmptyShortNameStringId = 9812;

    CExampleItemDlg(CExampleItemRules rules, QWidget* parent = nullptr);

    std::u16string m_name;
    std::u16string m_shortName;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    CExampleItemRules m_rules;
};

} // namespace example_organisation
