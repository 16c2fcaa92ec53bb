#pragma once
// CSortBaseDlg: the dialog in which the user puts a list of items into a new
// order: by dragging entries, with the move buttons or Alt and the arrow
// keys (the drag list CCustomDragListBox does the drags and the Alt-key
// moves itself), or alphabetically in one step. Nothing is stored before OK; a kind's
// sort dialog fills the list and stores the order (TSortItemsDlg for the
// master-data kinds, through the sort order of Shared/Toolkit/MasterData).

#include <ResizeDialog.h>
#include <string>
#include <vector>
#include <ResourceImages.h>

class CCustomDragListBox;

namespace qmt_settings {
class ISettings;
}

namespace qmt_masterdata {

class CSortBaseDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 180;
    static constexpr int LabelId = 1045;
    static constexpr int ListId = 1019;
    static constexpr int SortByNameId = 1246;
    static constexpr int MoveUpId = 1247;
    static constexpr int MoveDownId = 1248;
    static constexpr int SortByNameIconId = 339;
    static constexpr int MoveUpIconId = 340;
    static constexpr int MoveDownIconId = 338;

    explicit CSortBaseDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr);

    // Set by the creator before DoModal.
    std::string m_sizeKey;
    std::u16string m_labelText;

    // The entries' order as the user left it: the data given to AddEntry.
    std::vector<void*> EntryData() const;
    int SelectedIndex() const;
    void SelectIndex(int index);
    void OnMoveUp();
    void OnMoveDown();
    void OnSortByName();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void done(int code) override;

    // Fills the list with AddEntry and selects the first entry.
    virtual void FillList() = 0;
    void AddEntry(const std::u16string& text, void* data);
    void UpdateButtons();
    // Ends the dialog after a stored order: -1 (nothing changed, no post)
    // and 0 end with IDOK, 1 to 3 with 1001 to 1003; any other result keeps
    // it open so that the user can retry or cancel.
    void EndAfterStore(int result);

    qmt_settings::ISettings* m_settings;
    CCustomDragListBox* m_list = nullptr;
};

} // namespace qmt_masterdata
