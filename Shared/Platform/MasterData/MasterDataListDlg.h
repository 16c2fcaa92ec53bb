#pragma once
// CMasterDataListDlg: the Qt shell of the one master-data list dialog (the
// list model of Shared/Toolkit/MasterData). It shows the sorted display list
// of one kind, keeps its buttons as the model says, opens the kind's item
// dialog for New, New as copy and Edit, deletes after asking, opens the
// kind's sort dialog, and switches hidden items on and off. A kind's list
// dialog derives from TMasterDataListDlg<Item> and gives its keys and texts
// (ListDialogSetup), its item dialog, its sort dialog and its in-use check.

#include <MasterDataList.h>
#include <ResizeDialog.h>
#include <SortedLists.h>
#include <string>
#include <vector>
#include <ResourceImages.h>

class QListWidget;
class QMenu;

namespace qmt_data {
class IData;
class IItem;
} // namespace qmt_data
namespace qmt_rest_api {
class IRestAPI;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_masterdata {

// What a kind's list dialog names: its settings keys and its texts.
struct ListDialogSetup
{
    int templateId = 0;
    int titleId = 0;
    const char* sizeKey = "";
    const char* showHiddenKey = "";
    const char* confirmDeleteKey = "";
    int deleteQuestionId = 0; // with the item's name as %1
    bool deleteQuestionHasInUseVariant = true;
    int deleteDescriptionId = 0;
};

// The services a master-data dialog reads and posts through (borrowed).
struct MasterDataServices
{
    qmt_rest_api::IRestAPI* rest = nullptr;
    qmt_settings::ISettings* settings = nullptr;
    qmt_data::IData* data = nullptr;
};

class CMasterDataListDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int ListId = 1019;
    static constexpr int DeleteId = 1021;
    static constexpr int EditId = 1022;
    static constexpr int NewId = 1032;
    static constexpr int SortId = 1033;
    static constexpr int CloseId = 1036;
    static constexpr int OptionsId = 1044;
    static constexpr int OptionsIconId = 336;
    static constexpr int NewCommandId = 32860;
    static constexpr int NewAsCopyCommandId = 32861;
    static constexpr int ShowHiddenCommandId = 32837;
    // Texts of the shell: Edit in read-only mode, the options menu's command.
    static constexpr int ViewStringId = 3031;
    static constexpr int ShowHiddenStringId = 3032;
    static constexpr int NewStringId = 3033;
    static constexpr int NewAsCopyStringId = 3034;

    CMasterDataListDlg(const ListDialogSetup& setup, const MasterDataServices& services, bool readOnly,
                       QWidget* parent = nullptr);

    // The entries as listed, and the selected index (-1 for none).
    const std::vector<ListEntry>& Entries() const { return m_entries; }
    int SelectedIndex() const;
    qmt_data::IItem* SelectedItem() const;
    bool IsReadOnly() const { return m_readOnly; }

    // The options menu's command: hidden items on or off, the selection kept
    // by name.
    void ToggleShowHidden();
    // A double click on the selected entry, with or without Ctrl.
    void OnListDoubleClick(bool ctrlDown);

protected:
    bool OnInitDialog() override;
    void done(int code) override;

    // The kind's sorted display list.
    virtual std::vector<ListEntry> BuildEntries(bool dropHidden, std::u16string_view displayTemplate) = 0;
    // Runs the kind's item dialog for (item or null, copy); its end code, and
    // after IDOK the name it saved.
    virtual int RunItemDialog(qmt_data::IItem* item, bool copy, std::u16string& savedName) = 0;
    // Whether the item is still referred to (asked before a deletion).
    virtual bool IsInUse(qmt_data::IItem* item) = 0;
    // Runs the kind's sort dialog; its end code.
    virtual int RunSortDialog() = 0;
    // A kind's own buttons beside the shared ones.
    virtual void UpdateExtraButtons() {}

    void FillList(std::u16string_view name, int index);
    void UpdateButtons();
    std::u16string SelectedName() const;
    bool ShowHidden() const;
    // Ends the list with 1001 to 1003 or refills after a dialog it opened.
    void FollowUpAfter(int endCode, const std::u16string& name);

    ListDialogSetup m_setup;
    MasterDataServices m_services;
    bool m_readOnly;

private:
    void OnNew(bool copy);
    void OnEdit();
    void OnDelete();
    void OnSort();
    void OnOptions();
    void OpenItemDialog(qmt_data::IItem* item, bool copy);

    std::vector<ListEntry> m_entries;
    QListWidget* m_list = nullptr;
    QMenu* m_newMenu = nullptr;
    QAction* m_newAsCopy = nullptr;
};

// The list dialog of one kind of item (MasterDataKinds.h).
template <typename Item> class TMasterDataListDlg : public CMasterDataListDlg
{
public:
    using CMasterDataListDlg::CMasterDataListDlg;

protected:
    std::vector<ListEntry> BuildEntries(bool dropHidden, std::u16string_view displayTemplate) override;
};

// The list dialog of a kind with its item dialog ItemDlg (constructed with
// the services, the item or null, the copy flag and the read-only flag, and
// telling the name it saved by SavedName), its sort dialog (SortDlg,
// constructed with the sort setup and the services) and its in-use check
// (null: nothing refers to the kind's items).
template <typename Item, typename ItemDlg, typename SortDlg> class TKindListDlg : public TMasterDataListDlg<Item>
{
public:
    using InUseCheck = bool (*)(qmt_data::IData* data, Item* item);

    TKindListDlg(const ListDialogSetup& setup, const typename SortDlg::Setup& sortSetup, InUseCheck inUse,
                 const MasterDataServices& services, bool readOnly, QWidget* parent)
        : TMasterDataListDlg<Item>(setup, services, readOnly, parent), m_sortSetup(sortSetup), m_inUse(inUse)
    {
    }

protected:
    int RunItemDialog(qmt_data::IItem* item, bool copy, std::u16string& savedName) override
    {
        ItemDlg dialog(this->m_services, static_cast<Item*>(item), copy, this->m_readOnly, this);
        const int endCode = dialog.DoModal();
        savedName = dialog.SavedName();
        return endCode;
    }
    bool IsInUse(qmt_data::IItem* item) override
    {
        return m_inUse != nullptr && m_inUse(this->m_services.data, static_cast<Item*>(item));
    }
    int RunSortDialog() override
    {
        SortDlg dialog(m_sortSetup, this->m_services, this);
        return dialog.DoModal();
    }

private:
    typename SortDlg::Setup m_sortSetup;
    InUseCheck m_inUse;
};

// Shows a menu of checkable entries with the top-left corner at the top-right
// corner of the dialog's button (the options buttons of the master-data
// dialogs), the entry `checked` ticked; the index of the chosen entry, -1
// when none was chosen or the dialog has no such button.
int ChooseFromButtonMenu(CDialog& dialog, int buttonId, const std::vector<QString>& entries, int checked);

// The locale of list orders ("LocaleName", the user's when empty).
std::u16string ListLocale(qmt_settings::ISettings* settings);
// "DialogListItemDisplayNameFormat" ("%1").
std::u16string ListDisplayTemplate(qmt_settings::ISettings* settings);

template <typename Item>
std::vector<ListEntry> TMasterDataListDlg<Item>::BuildEntries(bool dropHidden, std::u16string_view displayTemplate)
{
    const std::u16string locale = ListLocale(m_services.settings);
    return SortedList<Item>(Kind<Item>::Of(m_services.data), displayTemplate, dropHidden,
                            locale.empty() ? nullptr : locale.c_str());
}

} // namespace qmt_masterdata
