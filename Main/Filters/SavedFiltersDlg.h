#pragma once
// CSavedFiltersDlg: the list of the user's saved filters, where he makes new
// ones, copies, edits and deletes them, and picks one to use. New, copy and
// edit open the filter dialog with saving required; delete posts the
// deletion of the filter's user setting. A thin shell over
// SavedFiltersRules.h.
//
// DoModal: 1 closed; 1004 apply (GetChosenID names the filter); 1001 to 1003
// when a post ended with a lost login, a missing schedule or a schedule to
// reopen; 2 when the window was closed otherwise.

#include "SavedFiltersRules.h"

#include <ResizeDialog.h>

namespace qmt_rest_api {
class IRestAPI;
}
namespace qmt_settings {
class ISettings;
}

namespace vm_filters {

class CSavedFiltersDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1459;
    static constexpr int ListId = 1019;
    static constexpr int CloseId = 1036;
    static constexpr int NewId = 1032;
    static constexpr int EditId = 1022;
    static constexpr int DeleteId = 1021;
    static constexpr int ApplyId = 1148;
    static constexpr int NewCommandId = 32860;
    static constexpr int CopyCommandId = 32861;
    static constexpr int ApplyEndCode = 1004;
    static constexpr int NewCommandStringId = 9830;
    static constexpr int CopyCommandStringId = 9831;

    CSavedFiltersDlg(CFilters& store, qmt_settings::ISettings* settings, qmt_rest_api::IRestAPI* rest,
                     QWidget* parent = nullptr);

    // The id of the filter to use after ApplyEndCode, else -1.
    std::int32_t GetChosenID() const { return m_chosenId; }

    // The filters listed, in the list's order (for tests).
    const SavedFilterList& GetList() const { return m_list; }
    // A double click on the selected line, as with Ctrl held or not.
    void OnDoubleClick(bool control);

protected:
    bool OnInitDialog() override;
    void done(int result) override;

private:
    void FillList(std::u16string_view nameToSelect, int indexToSelect);
    void UpdateControls();
    CFilter* Selected() const;
    void RunFilterDialog(CFilter* filter, bool createNew);
    void DeleteSelected();

    CFilters& m_store;
    qmt_settings::ISettings* m_settings;
    qmt_rest_api::IRestAPI* m_rest;
    SavedFilterList m_list;
    std::int32_t m_chosenId = -1;
    class QAction* m_copyAction = nullptr;
};

} // namespace vm_filters
