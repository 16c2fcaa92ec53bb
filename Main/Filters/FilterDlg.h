#pragma once
// CFilterDlg: the dialog in which a user edits a filter's shift, workplace
// and absence rules with their lists of items and may save it under a name.
// A thin shell over CFilterEditor (FilterDlgRules.h), which holds every rule:
// the shell moves the values between the controls and the editor, opens the
// item selection for the lists, and shows the editor's messages.
//
// DoModal: 1 when the rules were applied or the filter was saved (the filter
// given then holds them), 2 cancelled, 1001 to 1003 when the post of a save
// ended with a lost login, a missing schedule or a schedule to reopen.

#include "FilterDlgRules.h"

#include <ResizeDialog.h>

#include <functional>

namespace qmt_data {
class IData;
}
namespace qmt_rest_api {
class IRestAPI;
}
namespace qmt_settings {
class ISettings;
}

namespace vm_filters {

class CFilterDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1456;
    static constexpr int ShiftRuleComboId = 1152;
    static constexpr int ShiftTypesLabelId = 1156;
    static constexpr int ShiftTypesButtonId = 1153;
    static constexpr int WorkplaceRuleComboId = 1154;
    static constexpr int WorkplacesLabelId = 1157;
    static constexpr int WorkplacesButtonId = 1155;
    static constexpr int AbsenceRuleComboId = 1158;
    static constexpr int LeaveTypesLabelId = 1159;
    static constexpr int LeaveTypesButtonId = 1160;
    static constexpr int RemoveRestrictionsId = 1149;
    static constexpr int SaveGroupLabelId = 1380;
    static constexpr int SaveCheckId = 1165;
    static constexpr int NameLabelId = 1163;
    static constexpr int NameEditId = 1041;

    CFilterDlg(CFilters& store, qmt_settings::ISettings* settings, qmt_rest_api::IRestAPI* rest,
               CFilter* filter, bool createNew, bool saveRequired, bool showSaveControls,
               QWidget* parent = nullptr);

    // The name entered (for the saved filters dialog, which selects it).
    const std::u16string& GetName() const { return m_editor.name; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    void done(int result) override;

private:
    static FilterDlgOptions ReadOptions(qmt_settings::ISettings* settings, bool createNew, bool saveRequired,
                                        bool showSaveControls);
    void UpdateControls();
    // Runs a choice of list items; the controls follow when it changed one.
    void ChooseList(const std::function<bool(qmt_data::IData& data)>& choose);
    void RemoveRestrictions();

    qmt_settings::ISettings* m_settings;
    qmt_rest_api::IRestAPI* m_rest;
    CFilterEditor m_editor;
};

} // namespace vm_filters
