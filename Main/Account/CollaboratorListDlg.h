#pragma once
// CCollaboratorListDlg: what the lists of the open schedule's collaborators
// (CCollaboratorsDlg, CUserRightsDlg) share: the list (control 1019) with
// its shown columns and sort column, the rows in the order shown, the
// selected collaborator, the text search (button 1023) and the users' name
// format. A double click edits the row when the edit button (1022) is on.

#include "AccountLists.h"
#include "CollaboratorRules.h"

#include <ResizeDialog.h>
#include <StringFormatter.h>
#include <string>
#include <vector>

class CCustomListCtrl;
namespace qmt_rest_api {
class IApiScheduleCollaborator;
}
namespace qmt_settings {
class ISettings;
}

class CCollaboratorListDlg : public CResizeDialog
{
    Q_OBJECT
public:
    // The rows in the order shown, and the visible column kinds.
    const std::vector<qmt_account::CollaboratorRow>& Rows() const { return m_rows; }
    const std::vector<int>& Columns() const { return m_columns; }
    // The collaborator id of the selected row; -1 without one.
    std::int32_t SelectedId() const;
    void SelectId(std::int32_t id);
    void OnColumnClick(int position);
    // Runs the list's text search for the text from the row after the
    // selected one.
    void Find(const std::u16string& text);

    // The list's settings and columns of one dialog.
    struct ListTraits
    {
        const char* nameFormatKey;
        qmt_account::ListSortKeys sort;
        int (*headerStringId)(int kind);
        int idColumn;
        std::vector<int> (*visibleColumns)(qmt_settings::ISettings& settings);
        std::vector<int> defaultColumns; // without settings
    };

protected:
    // The traits must outlive the dialog.
    CCollaboratorListDlg(int templateId, qmt_settings::ISettings* settings, const ListTraits& traits,
                         QWidget* parent);

    void SetupColumns();
    virtual void FillList(std::int32_t selectId) = 0;
    virtual void UpdateButtons() = 0;
    virtual void OnEdit() = 0;
    qmt_rest_api::IApiScheduleCollaborator* SelectedRecord() const;

    qmt_settings::ISettings* m_settings;
    std::vector<qmt_account::CollaboratorRow> m_rows;
    std::vector<int> m_columns;
    stk::CStringFormatter m_nameFormat;
    bool m_filling = false;
    CCustomListCtrl* m_list = nullptr;

private:
    void OnFind();

    const ListTraits& m_traits;
    std::u16string m_lastSearch;
};
