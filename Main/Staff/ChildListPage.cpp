/*
 * Runs a list page with add, edit and delete buttons and an optional filter by year, leaving
 * columns, rows and the editing itself to hooks such as SetUpColumns, AppendRows, EditItem and
 * RemoveItem. OnInitDialog restores the stored filter and fills the list; after that, changes of
 * the filter go through Refill and then UpdateButtons. m_shown remembers the filter of the rows on
 * display, so the handlers can tell a real change from a repeated signal. The filter is stored
 * again when the page is destroyed.
 */
#include "ChildListPage.h"

#include <ControlHelpers.h>
#include <CustomListCtrl.h>
#include <NumericEdits.h>
#include <QApplication>
#include <QSignalBlocker>
#include <qmt_settings.h>

namespace qmt_staff {

namespace {

int CurrentYear()
{
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    return static_cast<int>(year);
}

} // namespace

CChildListPage::CChildListPage(const Setup& setup, QWidget* parent)
    : CDialog(qmt_controls::TemplateWithControls(setup.templateId), parent), m_setup(setup),
      m_keys(RangeKeysOf(setup.rangeKeyPrefix))
{
    OnCommand(AddId, BN_CLICKED, [this] { OnAdd(); });
    OnCommand(EditId, BN_CLICKED, [this] { OnEdit(); });
    OnCommand(DeleteId, BN_CLICKED, [this] { OnDelete(); });
    OnCommand(AllRangeId, BN_CLICKED, [this] { OnRangeChanged(); });
    OnCommand(YearRangeId, BN_CLICKED, [this] { OnRangeChanged(); });
    OnCommand(YearId, EN_CHANGE, [this] { OnYearChanged(); });
}

CChildListPage::~CChildListPage()
{
    // The year edit is read here, while the child controls still exist; the base class destructors
    // run later.
    StoreFilter();
}

bool CChildListPage::OnInitDialog()
{
    m_list = Control<CCustomListCtrl>(ListId);
    if (!m_setup.rangeKeyPrefix.empty()) {
        const ChildListFilter stored = ReadChildListFilter(m_setup.settings, m_keys, CurrentYear());
        // Set before the base OnInitDialog, so that a data exchange made there already finds the
        // stored range.
        m_range = stored.range;
        if (auto* year = Control<CIntEdit>(YearId)) {
            year->SetRange(kFirstFilterYear, kLastFilterYear);
            // Keeps the restored year from being signalled as if the user had typed it.
            const QSignalBlocker blocker(year);
            year->SetValue(stored.year);
        }
        if (auto* spin = Control<CCustomSpinButtonCtrl>(YearSpinId))
            spin->SetBuddy(GetDlgItem(YearId));
    }
    CDialog::OnInitDialog();
    if (m_list != nullptr) {
        m_list->DeleteAllColumns();
        SetUpColumns(*m_list);
        // Refill changes the selection several times while it rebuilds the rows; m_filling mutes
        // those signals, so code that calls Refill updates the buttons itself afterwards.
        connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
            if (!m_filling)
                UpdateButtons();
        });
        connect(m_list, &QTreeWidget::itemDoubleClicked, this,
                [this] { OnDoubleClick(QApplication::keyboardModifiers().testFlag(Qt::ControlModifier)); });
    }
    // From here on StoreFilter may write; a page destroyed before this point leaves the stored
    // filter alone.
    m_initialised = true;
    Refill(nullptr);
    UpdateButtons();
    return true;
}

void CChildListPage::DoDataExchange(CDataExchange& dx)
{
    if (GetDlgItem(AllRangeId) != nullptr)
        DDX_Radio(dx, AllRangeId, m_range);
}

ChildListFilter CChildListPage::CurrentFilter() const
{
    // A page without a filter prefix lists everything, whatever m_range holds.
    if (m_setup.rangeKeyPrefix.empty())
        return {RangeAll, 0};
    std::optional<int> typed;
    if (auto* year = Control<CIntEdit>(YearId); year != nullptr && !year->IsBlank())
        typed = year->GetValue();
    // Any m_range other than RangeOneYear counts as RangeAll. The radio buttons are not read here,
    // so a caller that needs their latest state calls UpdateData(true) first.
    return {m_range == RangeOneYear ? RangeOneYear : RangeAll, FilterYear(typed)};
}

void* CChildListPage::SelectedItem() const
{
    if (m_list == nullptr)
        return nullptr;
    const int row = m_list->GetSelectedIndex();
    return row >= 0 ? m_list->GetItemData(row) : nullptr;
}

void CChildListPage::SelectItem(void* item)
{
    if (m_list != nullptr)
        m_list->SelectItemByData(item);
}

// The selection is passed as an item, not as a row number, because a different filter can move or
// drop rows.
void CChildListPage::Refill(void* select)
{
    const ChildListFilter filter = CurrentFilter();
    if (m_list != nullptr) {
        m_filling = true;
        m_list->setUpdatesEnabled(false);
        m_list->DeleteAllItems();
        AppendRows(*m_list, filter);
        m_list->AutoSizeColumns();
        m_list->FitColumnsToClient();
        m_list->SelectItemByData(select);
        m_list->setUpdatesEnabled(true);
        m_filling = false;
    }
    m_shown = filter;
}

bool CChildListPage::CanChange(void*) const
{
    return true;
}

void CChildListPage::UpdateButtons()
{
    // Fetches the checked radio button into m_range, on which the button states depend.
    UpdateData(true);
    void* selected = SelectedItem();
    const ChildListButtons buttons = ChildListButtonStates(
        m_setup.readOnly, selected != nullptr, m_range, CanAdd(), selected != nullptr && CanChange(selected));
    if (QWidget* add = GetDlgItem(AddId))
        add->setEnabled(buttons.add);
    if (QWidget* edit = GetDlgItem(EditId))
        edit->setEnabled(buttons.edit);
    if (QWidget* remove = GetDlgItem(DeleteId))
        remove->setEnabled(buttons.remove);
    if (QWidget* year = GetDlgItem(YearId))
        year->setEnabled(buttons.year);
    if (QWidget* spin = GetDlgItem(YearSpinId))
        spin->setEnabled(buttons.year);
    // Disabling the focused button can leave no widget with the focus; the list then takes it, so
    // the keyboard keeps working.
    if (m_list != nullptr && isVisible() && QApplication::focusWidget() == nullptr)
        m_list->setFocus();
}

void CChildListPage::OnAdd()
{
    // The flag asks for a new item. With a null item it starts from nothing, while OnDoubleClick
    // passes the clicked item along with it.
    if (!m_setup.readOnly && CanAdd())
        EditItem(nullptr, true);
}

void CChildListPage::OnEdit()
{
    void* item = SelectedItem();
    if (!m_setup.readOnly && item != nullptr && CanChange(item))
        EditItem(item, false);
}

void CChildListPage::OnDelete()
{
    void* item = SelectedItem();
    if (m_setup.readOnly || item == nullptr || !CanChange(item) || m_list == nullptr)
        return;
    // The row is read before the removal because Refill rebuilds the list. The item pointer is not
    // used after RemoveItem, which may release it.
    const int row = m_list->GetSelectedIndex();
    if (!RemoveItem(item))
        return;
    Refill(nullptr);
    // Picks the next selection from the old row and the new row count; a negative result selects
    // nothing.
    const int next = RowAfterDeletion(row, m_list->GetItemCount());
    if (next >= 0)
        m_list->SelectItemByData(m_list->GetItemData(next));
    UpdateButtons();
    OnItemsChanged();
}

void CChildListPage::OnDoubleClick(bool ctrlDown)
{
    void* item = SelectedItem();
    // Works from the same states as the buttons, so a double click follows the same rules as they
    // do.
    const ChildListButtons buttons = ChildListButtonStates(m_setup.readOnly, item != nullptr, m_range,
                                                           CanAdd(), item != nullptr && CanChange(item));
    switch (ActionForChildDoubleClick(buttons, ctrlDown, item != nullptr)) {
    case ChildDoubleClick::Edit:
        EditItem(item, false);
        break;
    case ChildDoubleClick::AddFromClicked:
        EditItem(item, true);
        break;
    case ChildDoubleClick::Nothing:
        break;
    }
}

void CChildListPage::OnRangeChanged()
{
    UpdateData(true);
    // Clicking the radio button that is already checked leaves the list as it is. SelectedItem is
    // evaluated before Refill clears the rows.
    if (CurrentFilter().range != m_shown.range) {
        Refill(SelectedItem());
        UpdateButtons();
    }
}

void CChildListPage::OnYearChanged()
{
    if (!isVisible())
        return;
    const ChildListFilter filter = CurrentFilter();
    // While all years are listed, a typed year changes nothing on display; switching to one year
    // refills the list through OnRangeChanged and picks it up then.
    if (filter.range == RangeOneYear && filter.year != m_shown.year) {
        Refill(SelectedItem());
        UpdateButtons();
    }
}

void CChildListPage::StoreFilter()
{
    if (!m_initialised || m_setup.rangeKeyPrefix.empty())
        return;
    // An emptied year edit is kept as the current year (the list itself
    // shows 1601 for it).
    int year = FilterYear(CurrentYear());
    if (auto* edit = Control<CIntEdit>(YearId); edit != nullptr && !edit->IsBlank())
        year = FilterYear(edit->GetValue());
    StoreChildListFilter(m_setup.settings, m_keys, m_range, year);
}

} // namespace qmt_staff
