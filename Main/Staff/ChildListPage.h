#pragma once
// CChildListPage: the Qt shell that every list page of the staff dialogs
// shares (employment periods, memberships, bookings, leave bans, ...): a
// list of the page's working items (control 1019) with Add (1032), Edit
// (1022) and Delete (1021), and where the template has them the year
// filter (radio buttons 1086 all / 1087 one year, year edit 1033 with spin
// 1034), kept in the page's three "...Range" settings keys. The rules are
// in ChildListRules.h; a page adds its columns, its rows, its edit and its
// removal.
//
// A double click edits the row, with Ctrl it adds a new item preset from
// the clicked one; deleting asks nothing and selects the row that takes the
// deleted row's place, or the new last row.

#include "ChildListRules.h"

#include <Dialog.h>
#include <string>

class CCustomListCtrl;

namespace qmt_staff {

class CChildListPage : public CDialog
{
    Q_OBJECT
public:
    static constexpr int ListId = 1019;
    static constexpr int AddId = 1032;
    static constexpr int EditId = 1022;
    static constexpr int DeleteId = 1021;
    static constexpr int AllRangeId = 1086;
    static constexpr int YearRangeId = 1087;
    static constexpr int YearId = 1033;
    static constexpr int YearSpinId = 1034;

    struct Setup
    {
        int templateId = 0;
        bool readOnly = false;
        qmt_settings::ISettings* settings = nullptr;
        // The page's name for its settings keys ("EmployeeChildBookingsDlg");
        // empty for a page without the year filter.
        std::string rangeKeyPrefix;
    };

    explicit CChildListPage(const Setup& setup, QWidget* parent = nullptr);
    // Stores the filter (when the page's window was set up and its save key
    // allows it).
    ~CChildListPage() override;

    bool IsReadOnly() const { return m_setup.readOnly; }
    // The filter as the controls hold it now (all for a page without one).
    ChildListFilter CurrentFilter() const;
    // The filter the list shows.
    const ChildListFilter& ShownFilter() const { return m_shown; }

    CCustomListCtrl* List() const { return m_list; }
    // The selected row's item; null for none.
    void* SelectedItem() const;
    // Selects the row of the item (the first row when it is not listed).
    void SelectItem(void* item);
    // Fills the list anew (the page's rows under the current filter) and
    // selects the item's row, or the first row.
    void Refill(void* select);
    void UpdateButtons();

    // The commands as the buttons and the list run them.
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnDoubleClick(bool ctrlDown);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    // The list's columns (after column 0, which stays hidden).
    virtual void SetUpColumns(CCustomListCtrl& list) = 0;
    // Appends the rows the filter shows, in the page's order, each with its
    // item as item data.
    virtual void AppendRows(CCustomListCtrl& list, const ChildListFilter& filter) = 0;
    // Edits the item (isNew false) or adds a new item, preset from the item
    // when one is given; refills and updates the buttons itself.
    virtual void EditItem(void* item, bool isNew) = 0;
    // Removes the working item (the page releases it); false when it is not
    // one of the page's.
    virtual bool RemoveItem(void* item) = 0;
    // Further conditions of Add, and of Edit and Delete for one item.
    virtual bool CanAdd() const { return true; }
    virtual bool CanChange(void* item) const;
    // Called after a deletion has been shown.
    virtual void OnItemsChanged() {}

private:
    void OnRangeChanged();
    void OnYearChanged();
    void StoreFilter();

    Setup m_setup;
    ChildListRangeKeys m_keys;
    CCustomListCtrl* m_list = nullptr;
    int m_range = RangeAll;
    ChildListFilter m_shown{-1, -1};
    bool m_filling = false;
    bool m_initialised = false;
};

} // namespace qmt_staff
