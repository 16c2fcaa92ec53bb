#pragma once
// The group dialog's two pages: the group's leave bans and its special
// periods, each a list page (ChildListPage.h) over the group's items with a
// year filter, edited in a small item dialog (CLeaveBanDlg,
// CSpecialPeriodDlg). The pages edit detached working copies only; the
// group dialog puts their differences from the loaded items into its change
// document (AddChanges).

#include "ChildItems.h"
#include "ChildListPage.h"

#include <Dialog.h>
#include <qmt_data_groups.h>
#include <string>

namespace qmt_staff {

// Matched by id; the fields whose change counts.
struct LeaveBanTraits
{
    using Item = qmt_data::ILeaveBan;
    static bool Same(Item* a, Item* b);
};
struct SpecialPeriodTraits
{
    using Item = qmt_data::ISpecialPeriod;
    static bool Same(Item* a, Item* b);
};

// The order of both lists: by start, then end, then the text (description
// or name) ignoring case in the locale (null: the user's default).
bool LeaveBanLess(qmt_data::ILeaveBan* a, qmt_data::ILeaveBan* b, const char16_t* locale);
bool SpecialPeriodLess(qmt_data::ISpecialPeriod* a, qmt_data::ISpecialPeriod* b, const char16_t* locale);

// What the two pages share; Traits is LeaveBanTraits or SpecialPeriodTraits.
template <typename Traits> class TGroupChildPage : public CChildListPage
{
public:
    using Item = typename Traits::Item;
    static constexpr int TemplateId = 1435;

    // scratch: the group dialog's detached group, whose child collection
    // makes the new working items.
    TGroupChildPage(qmt_data::IGroup* scratch, bool readOnly, qmt_settings::ISettings* settings,
                    const char* pageName, QWidget* parent = nullptr);

    // Takes the group's items: as loaded items and working copies, or, for
    // a copy of the group, as new working items only.
    bool LoadFromGroup(qmt_data::IGroup* group, bool asCopy);
    bool AddChanges(qmt_rest::CScheduleDataChanges& changes) const { return m_items.AddChanges(changes); }
    const CChildItemArray<Traits>& Items() const { return m_items; }

protected:
    void SetUpColumns(CCustomListCtrl& list) override;
    void AppendRows(CCustomListCtrl& list, const ChildListFilter& filter) override;
    void EditItem(void* item, bool isNew) override;
    bool RemoveItem(void* item) override;

    qmt_data::IGroup* m_scratch;
    qmt_settings::ISettings* m_settings;
    std::u16string m_locale;
    CChildItemArray<Traits> m_items;
};

using CGroupChildLeaveBansDlg = TGroupChildPage<LeaveBanTraits>;
using CGroupChildSpecialPeriodsDlg = TGroupChildPage<SpecialPeriodTraits>;

// The item dialogs: their fields are set before DoModal and read after IDOK.
class CGroupPeriodDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int StartId = 1062;
    static constexpr int StartSpinId = 1064;
    static constexpr int StartCalendarId = 1063;
    static constexpr int EndId = 1065;
    static constexpr int EndSpinId = 1066;
    static constexpr int EndCalendarId = 1067;

    DayNumber m_start;
    DayNumber m_end;

protected:
    CGroupPeriodDlg(int templateId, bool isNew, int newTitle, int editTitle, QWidget* parent);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    bool m_new;
    int m_newTitle;
    int m_editTitle;
};

class CLeaveBanDlg : public CGroupPeriodDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1436;
    static constexpr int FilterId = 1087;
    static constexpr int DescriptionId = 1016;

    explicit CLeaveBanDlg(bool isNew, QWidget* parent = nullptr);

    int m_filter = 1;
    std::u16string m_description;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CSpecialPeriodDlg : public CGroupPeriodDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1437;
    static constexpr int NameId = 1041;
    static constexpr int ColourId = 1090;

    CSpecialPeriodDlg(bool isNew, qmt_settings::ISettings* settings, QWidget* parent = nullptr);

    std::u16string m_name;
    std::uint32_t m_colour;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

} // namespace qmt_staff
