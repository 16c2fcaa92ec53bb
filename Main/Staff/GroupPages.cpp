/*
 * Implements a group's two lists, leave bans and special periods, and the dialogs that edit one
 * entry of them. One page template serves both: it loads a group's items into a working set, shows
 * those that pass the filter in sorted order, and adds, changes or removes them there. What
 * differs between the lists comes from two small structs that PageOf selects. An item dialog
 * carries its values in public members, which are preset before it runs and read back only after
 * OK.
 */
#include "GroupPages.h"

#include <Collation.h>
#include <ControlWrappers.h>
#include <CustomListCtrl.h>
#include <DateTimeEdits.h>
#include <DateTimeEditRules.h>
#include <DialogHelpers.h>
#include <ImageTextComboBox.h>
#include <MasterDataItemDlg.h>
#include <MasterDataListDlg.h>
#include <NumericEdits.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <qmt_settings.h>

#include <algorithm>

namespace qmt_staff {

namespace {

// Null becomes an empty view, since a view must not be built from null; null and empty texts thus
// compare as equal.
std::u16string_view Text(const char16_t* text)
{
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

// Orders by start, then end, then text without regard to case: days 10 to 12 come before 10 to 15,
// and both before 11 to 11. Items equal in all three are less in neither direction.
template <typename Item> bool PeriodThenTextLess(Item* a, Item* b, std::u16string_view textA,
                                                 std::u16string_view textB, const char16_t* locale)
{
    if (a->GetStart() != b->GetStart())
        return a->GetStart() < b->GetStart();
    if (a->GetEnd() != b->GetEnd())
        return a->GetEnd() < b->GetEnd();
    return qmt_collation::CompareIgnoreCase(locale, textA, textB) < 0;
}

// What differs between the two pages.
struct LeaveBanPage
{
    // Column headings in the order AppendRows fills them: start, end, text.
    static constexpr int kColumns[3] = {7975, 7976, 7977};
    static qmt_data::ILeaveBans* Collection(qmt_data::IGroup* group) { return group->GetLeaveBans(); }
    static std::u16string_view TextOf(qmt_data::ILeaveBan* item) { return Text(item->GetDescription()); }
    static bool Less(qmt_data::ILeaveBan* a, qmt_data::ILeaveBan* b, const char16_t* locale)
    {
        return LeaveBanLess(a, b, locale);
    }
    // Runs the item dialog preset from `from` (null: the defaults); true
    // after OK, with the values on `target`.
    static bool Edit(qmt_data::ILeaveBan* from, bool isNew, qmt_settings::ISettings*, QWidget* parent,
                     const std::function<qmt_data::ILeaveBan*()>& target)
    {
        CLeaveBanDlg dialog(isNew, parent);
        // Without a preset the dialog keeps its own defaults, both dates being today.
        if (from != nullptr) {
            dialog.m_start = from->GetStart();
            dialog.m_end = from->GetEnd();
            dialog.m_filter = from->GetFilter();
            dialog.m_description = std::u16string(Text(from->GetDescription()));
        }
        if (dialog.DoModal() != qmt_platform::IDOK)
            return false;
        // Called only after OK, so that Cancel creates no item; for an edit it gives back the
        // listed item, which is changed in place.
        qmt_data::ILeaveBan* item = target();
        if (item == nullptr)
            return false;
        item->SetStart(dialog.m_start);
        item->SetEnd(dialog.m_end);
        item->SetFilter(dialog.m_filter);
        item->SetDescription(dialog.m_description.c_str());
        return true;
    }
};

struct SpecialPeriodPage
{
    static constexpr int kColumns[3] = {7985, 7986, 7987};
    static qmt_data::ISpecialPeriods* Collection(qmt_data::IGroup* group) { return group->GetSpecialPeriods(); }
    static std::u16string_view TextOf(qmt_data::ISpecialPeriod* item) { return Text(item->GetName()); }
    static bool Less(qmt_data::ISpecialPeriod* a, qmt_data::ISpecialPeriod* b, const char16_t* locale)
    {
        return SpecialPeriodLess(a, b, locale);
    }
    static bool Edit(qmt_data::ISpecialPeriod* from, bool isNew, qmt_settings::ISettings* settings, QWidget* parent,
                     const std::function<qmt_data::ISpecialPeriod*()>& target)
    {
        CSpecialPeriodDlg dialog(isNew, settings, parent);
        if (from != nullptr) {
            dialog.m_start = from->GetStart();
            dialog.m_end = from->GetEnd();
            dialog.m_name = std::u16string(Text(from->GetName()));
            dialog.m_colour = from->GetColor();
        }
        if (dialog.DoModal() != qmt_platform::IDOK)
            return false;
        qmt_data::ISpecialPeriod* item = target();
        if (item == nullptr)
            return false;
        item->SetName(dialog.m_name.c_str());
        item->SetStart(dialog.m_start);
        item->SetEnd(dialog.m_end);
        item->SetColor(dialog.m_colour);
        return true;
    }
};

// Leads from a page's public traits to the struct above with its collection, columns and dialog;
// other traits do not compile, as the general template has no body.
template <typename Traits> struct PageOf;
template <> struct PageOf<LeaveBanTraits>
{
    using Type = LeaveBanPage;
};
template <> struct PageOf<SpecialPeriodTraits>
{
    using Type = SpecialPeriodPage;
};

} // namespace

// Compares just the four values the item dialog can change; a value added there belongs here too.
bool LeaveBanTraits::Same(Item* a, Item* b)
{
    return a->GetStart() == b->GetStart() && a->GetEnd() == b->GetEnd() && a->GetFilter() == b->GetFilter() &&
           Text(a->GetDescription()) == Text(b->GetDescription());
}

// The name counts with its letter case here, while the sort order ignores case: "Fair" and "fair"
// differ but share a place.
bool SpecialPeriodTraits::Same(Item* a, Item* b)
{
    return a->GetStart() == b->GetStart() && a->GetEnd() == b->GetEnd() && Text(a->GetName()) == Text(b->GetName()) &&
           a->GetColor() == b->GetColor();
}

bool LeaveBanLess(qmt_data::ILeaveBan* a, qmt_data::ILeaveBan* b, const char16_t* locale)
{
    return PeriodThenTextLess(a, b, Text(a->GetDescription()), Text(b->GetDescription()), locale);
}

bool SpecialPeriodLess(qmt_data::ISpecialPeriod* a, qmt_data::ISpecialPeriod* b, const char16_t* locale)
{
    return PeriodThenTextLess(a, b, Text(a->GetName()), Text(b->GetName()), locale);
}

// The scratch group is only borrowed and must outlive the page.
template <typename Traits>
TGroupChildPage<Traits>::TGroupChildPage(qmt_data::IGroup* scratch, bool readOnly, qmt_settings::ISettings* settings,
                                         const char* pageName, QWidget* parent)
    : CChildListPage({TemplateId, readOnly, settings, pageName}, parent), m_scratch(scratch), m_settings(settings),
      m_locale(qmt_masterdata::ListLocale(settings))
{
}

template <typename Traits> bool TGroupChildPage<Traits>::LoadFromGroup(qmt_data::IGroup* group, bool asCopy)
{
    using Page = typename PageOf<Traits>::Type;
    auto* source = group != nullptr ? Page::Collection(group) : nullptr;
    std::vector<Item*> items(source != nullptr ? source->GetCount() : 0);
    if (!items.empty())
        items.resize(source->GetItems(items.data()));
    return m_items.Load(items, asCopy, m_scratch != nullptr ? Page::Collection(m_scratch) : nullptr);
}

template <typename Traits> void TGroupChildPage<Traits>::SetUpColumns(CCustomListCtrl& list)
{
    using Page = typename PageOf<Traits>::Type;
    list.InsertColumn(1, qmt_platform::LoadResString(Page::kColumns[0]), Qt::AlignRight, 100);
    list.InsertColumn(2, qmt_platform::LoadResString(Page::kColumns[1]), Qt::AlignRight, 100);
    list.InsertColumn(3, qmt_platform::LoadResString(Page::kColumns[2]), Qt::AlignLeft, 100);
}

template <typename Traits>
void TGroupChildPage<Traits>::AppendRows(CCustomListCtrl& list, const ChildListFilter& filter)
{
    using Page = typename PageOf<Traits>::Type;
    std::vector<Item*> shown;
    for (Item* item : m_items.Working()) {
        if (filter.Shows(item->GetStart(), item->GetEnd()))
            shown.push_back(item);
    }
    const char16_t* locale = m_locale.empty() ? nullptr : m_locale.c_str();
    // Stable, so that items with equal period and text keep their working order at each refill.
    std::stable_sort(shown.begin(), shown.end(), [locale](Item* a, Item* b) { return Page::Less(a, b, locale); });
    for (Item* item : shown) {
        const int row = list.InsertItem(list.GetItemCount());
        list.SetItemText(row, 1, qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(item->GetStart(), {})));
        list.SetItemText(row, 2, qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(item->GetEnd(), {})));
        list.SetItemText(row, 3, qmt_platform::ToQString(std::u16string(Page::TextOf(item))));
        // EditItem and RemoveItem cast the row's pointer back to Item*, so nothing else may be
        // stored here.
        list.SetItemData(row, item);
    }
}

// With isNew a given item serves only as a preset for the new one, and null means a blank one;
// without it the item has to be in the working set.
template <typename Traits> void TGroupChildPage<Traits>::EditItem(void* item, bool isNew)
{
    using Page = typename PageOf<Traits>::Type;
    auto* from = static_cast<Item*>(item);
    if (!isNew && (from == nullptr || !m_items.Contains(from)))
        return;
    Item* created = nullptr;
    // The callback decides what receives the values: the item itself for an edit, else one made by
    // the scratch group's collection. Without a scratch group it yields null, and Edit reports no
    // change.
    const bool changed = Page::Edit(from, isNew, m_settings, this, [&]() -> Item* {
        if (!isNew)
            return from;
        created = m_scratch != nullptr ? Page::Collection(m_scratch)->CreateItem() : nullptr;
        return created;
    });
    if (!changed) {
        if (created != nullptr)
            created->ReleaseIfDetached();
        return;
    }
    if (created != nullptr)
        m_items.Append(created);
    // New dates or texts can move the row or let the filter hide it, so the list is filled again
    // instead of one row being rewritten.
    Refill(isNew ? created : from);
    UpdateButtons();
}

template <typename Traits> bool TGroupChildPage<Traits>::RemoveItem(void* item)
{
    // Remove answers 0 or more on success, so only a negative result means that nothing was
    // removed.
    return m_items.Remove(static_cast<Item*>(item)) >= 0;
}

// The template's bodies are in this file, so both pages are instantiated here for the code that
// uses them.
template class TGroupChildPage<LeaveBanTraits>;
template class TGroupChildPage<SpecialPeriodTraits>;

CGroupPeriodDlg::CGroupPeriodDlg(int templateId, bool isNew, int newTitle, int editTitle, QWidget* parent)
    : CDialog(templateId, parent), m_start(GetToday()), m_end(GetToday()), m_new(isNew), m_newTitle(newTitle),
      m_editTitle(editTitle)
{
    // The edit is looked up at the click, as the controls need not exist while the constructor
    // runs.
    for (auto [button, edit] : {std::pair{StartCalendarId, StartId}, std::pair{EndCalendarId, EndId}}) {
        OnCommand(button, BN_CLICKED, [this, edit] {
            if (auto* control = Control<CDateEdit>(edit))
                ::OpenCalendarPopup(*control, this);
        });
    }
}

bool CGroupPeriodDlg::OnInitDialog()
{
    auto* start = Control<CDateEdit>(StartId);
    auto* end = Control<CDateEdit>(EndId);
    if (start != nullptr && end != nullptr)
        qmt_controls::LinkDateEdits(*start, *end);
    for (auto [spin, edit] : {std::pair{StartSpinId, StartId}, std::pair{EndSpinId, EndId}}) {
        if (auto* control = Control<CCustomSpinButtonCtrl>(spin))
            control->SetBuddy(GetDlgItem(edit));
    }
    setWindowTitle(qmt_platform::LoadResString(m_new ? m_newTitle : m_editTitle));
    return CDialog::OnInitDialog();
}

void CGroupPeriodDlg::DoDataExchange(CDataExchange& dx)
{
    // One loop serves both dates in both directions. When saving, an edit that does not validate
    // fails the exchange with its id and leaves the member as it was.
    for (auto [id, date] : {std::pair{StartId, &m_start}, std::pair{EndId, &m_end}}) {
        auto* edit = Control<CDateEdit>(id);
        if (edit == nullptr)
            continue;
        if (!dx.IsSaving())
            edit->SetDate(*date);
        else if (!edit->Validate())
            dx.Fail(id);
        else
            *date = edit->GetDate();
    }
}

CLeaveBanDlg::CLeaveBanDlg(bool isNew, QWidget* parent) : CGroupPeriodDlg(TemplateId, isNew, 8100, 8101, parent) {}

void CLeaveBanDlg::DoDataExchange(CDataExchange& dx)
{
    CGroupPeriodDlg::DoDataExchange(dx);
    // As in MFC, m_filter is the zero-based position of the chosen button in the group that starts
    // at FilterId.
    DDX_Radio(dx, FilterId, m_filter);
    DDX_Text(dx, DescriptionId, m_description);
    DDV_MaxChars(dx, DescriptionId, 100);
}

CSpecialPeriodDlg::CSpecialPeriodDlg(bool isNew, qmt_settings::ISettings* settings, QWidget* parent)
    : CGroupPeriodDlg(TemplateId, isNew, 8110, 8111, parent), m_colour(0x00E0E8FF)
{
    // The built-in colour is the fallback handed to the setting; without settings it stays.
    if (settings != nullptr)
        m_colour = settings->GetSetting("SpecialPeriodDlgDefaultColor", true)->GetColor(m_colour);
}

void CSpecialPeriodDlg::DoDataExchange(CDataExchange& dx)
{
    CGroupPeriodDlg::DoDataExchange(dx);
    DDX_Text(dx, NameId, m_name);
    DDV_MaxChars(dx, NameId, 100);
    qmt_masterdata::DDX_ColourButton(dx, ColourId, m_colour);
}

} // namespace qmt_staff
