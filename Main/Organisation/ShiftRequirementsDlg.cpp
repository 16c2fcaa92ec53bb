/*
 * Lets the user pick a group in a tree, paint minimum or maximum numbers onto a grid of shift
 * types by day, and save the edits of all groups in one document. The grid is only a view:
 * OnGridSelection writes to m_table and RefreshCells fills the cells from it, so changing the
 * group loses no edits. A row index means the same shift type in m_rows and in the grid body, and
 * RequirementDayOfColumn links columns to days throughout. OnInitDialog therefore loads the table
 * and the rows before it builds the grid and selects a group.
 */
#include "ShiftRequirementsDlg.h"

#include <CheckControls.h>
#include <ControlHelpers.h>
#include <DialogHelpers.h>
#include <GridCtrl.h>
#include <NumericEdits.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QLayout>
#include <QTreeWidget>
#include <QtText.h>
#include <ResourceImages.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <ScreenFit.h>
#include <ShortForms.h>
#include <SortOrder.h>
#include <SortedLists.h>
#include <UserFormats.h>
#include <WaitCursor.h>
#include <qmt_data.h>
#include <qmt_data_shift_types.h>
#include <qmt_settings.h>

namespace qmt_organisation {

namespace {

// The fallback covers both a missing settings store and a null text from it, since a string must
// not be built from a null pointer.
std::u16string SettingText(qmt_settings::ISettings* settings, const char* key, const char16_t* fallback)
{
    if (settings == nullptr)
        return fallback;
    const char16_t* value = settings->GetSetting(key, true)->GetString(fallback);
    return value != nullptr ? value : fallback;
}

// The colour of cells whose day the shift type has no times on.
constexpr qmt_draw::COLORREF kDisabledCellColour = 0xE0E0E0;

// The most the group tree takes beside the requirements grid, in dialog
// units: long group names beyond it are cut and shown whole on hover.
constexpr int kGroupTreeMaximumUnits = 160;

} // namespace

CShiftRequirementsDlg::CShiftRequirementsDlg(const qmt_masterdata::MasterDataServices& services,
                                             QWidget* parent)
    : CResizeDialog(qmt_controls::TemplateWithControls(TemplateId), parent), m_services(services)
{
    // Read once for the dialog's lifetime, so that the header, the day checks and the table
    // lookups agree on which day a column stands for.
    m_firstDayOfWeek = qmt_toolkit::GetUserFirstDayOfWeek();
    m_showMaximum =
        services.settings == nullptr || services.settings->GetSetting(ShowMaximumKey, true)->GetBool(true);
    OnCommand(OptionsId, BN_CLICKED, [this] { OnOptionsMenu(); });
    OnCommand(ModeId, CBN_SELCHANGE, [this] { UpdateControls(); });
    OnCommand(NoMaximumId, BN_CLICKED, [this] { UpdateControls(); });
    OnCommand(GridId, qmt_controls::GN_SELECTIONDONE, [this] { OnGridSelection(); });
}

bool CShiftRequirementsDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_services.settings, SizeKey);
    qmt_platform::SetButtonIcon(Control<QAbstractButton>(OptionsId), OptionsIconId);
    m_table.Load(m_services.data);
    m_formats.minMax = SettingText(m_services.settings, "FormatShiftRequirementMinMax", u"%1 / %2");
    m_formats.minOnly = SettingText(m_services.settings, "FormatShiftRequirementMin", u"%1");
    m_formats.noMaximum = SettingText(m_services.settings, "ShiftRequirementNoMaxRequirementMarker", u"-");
    if (auto* combo = Control<QComboBox>(ModeId)) {
        combo->addItem(qmt_platform::LoadResString(MinimumStringId));
        combo->addItem(qmt_platform::LoadResString(MaximumStringId));
        combo->setCurrentIndex(0);
    }
    if (auto* edit = Control<CIntEdit>(ValueId)) {
        edit->m_minimum = 0;
        // The upper bound is 10000 unless the setting says otherwise. The lower bound of 0 has to
        // stay reachable, because applying a minimum of 0 is how a requirement without a maximum
        // is removed.
        edit->m_maximum =
            m_services.settings != nullptr
                ? m_services.settings->GetSetting("ShiftRequirementGridDlgUpperBound", true)->GetInt(10000)
                : 10000;
        edit->m_rangeActive = true;
    }
    if (auto* spin = Control<CCustomSpinButtonCtrl>(ValueSpinId))
        spin->SetBuddy(GetDlgItem(ValueId));
    // Kept in a local variable because the list call below receives a pointer into it; an empty
    // locale is passed as null.
    const std::u16string locale = qmt_masterdata::ListLocale(m_services.settings);
    m_rows.clear();
    for (const qmt_masterdata::ListEntry& entry : qmt_masterdata::SortedList<qmt_data::IShiftType>(
             qmt_masterdata::Kind<qmt_data::IShiftType>::Of(m_services.data),
             qmt_masterdata::ListDisplayTemplate(m_services.settings), true,
             locale.empty() ? nullptr : locale.c_str()))
        m_rows.push_back(static_cast<qmt_data::IShiftType*>(entry.item));
    // Needs m_rows complete, since it makes one body row for each entry.
    SetupGrid();
    // Puts the members' starting values into the controls before UpdateControls first reads them
    // back.
    UpdateData(false);
    if (auto* tree = Control<QTreeWidget>(TreeId)) {
        const bool expand = m_services.settings == nullptr ||
                            m_services.settings->GetSetting("DialogExpandGroupTree", true)->GetBool(true);
        qmt_controls::FillGroupTree(*tree, m_services.data, expand, nullptr);
        qmt_controls::FitTreeToItems(*tree, kGroupTreeMaximumUnits);
        // Connected before the first item is selected below. The explicit refresh after this block
        // also covers a tree that already had a current item, and a dialog without a tree.
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] {
            RefreshCells();
            UpdateControls();
        });
        if (tree->currentItem() == nullptr && tree->topLevelItemCount() > 0)
            tree->setCurrentItem(tree->topLevelItem(0));
    }
    RefreshCells();
    UpdateControls();
    WidenForWholeDayNames();
    return true;
}

void CShiftRequirementsDlg::WidenForWholeDayNames()
{
    // A size the planner left is kept; otherwise the dialog opens as wide as
    // the day names need to show whole, as far as the screen has room.
    auto* grid = Control<CGridCtrl>(GridId);
    if (grid == nullptr || layout() == nullptr ||
        (m_services.settings != nullptr && m_services.settings->Exists(SizeKey, true)))
        return;
    // Forces the pending layout, so that the grid's width measured next is the one it will really
    // have.
    layout()->activate();
    const int extra = grid->WholeHeaderTextsWidth() - grid->width();
    const QSize room = qmt_platform::AvailableRoom(*this);
    // For a dialog 600 wide whose grid lacks 80, the target is 680. With room for 650 it becomes
    // 650, and with room for only 550 it stays at 600, because the dialog is never narrowed here.
    // An empty room counts as no limit.
    if (extra > 0)
        resize(room.isEmpty() ? width() + extra : std::max(width(), std::min(width() + extra, room.width())),
               height());
}

// The size is stored whatever the code, so cancelling keeps it too. Once it is stored,
// WidenForWholeDayNames leaves the width alone the next time.
void CShiftRequirementsDlg::done(int code)
{
    StoreSize(m_services.settings, SizeKey);
    CResizeDialog::done(code);
}

// The mode and the check box are exchanged before the number, so they are up to date even when the
// number is invalid; UpdateControls relies on this, as it ignores the result. An invalid number
// fails the exchange and leaves m_value at its last valid value.
void CShiftRequirementsDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_CBIndex(dx, ModeId, m_mode);
    DDX_Check(dx, NoMaximumId, m_noMaximum);
    if (auto* edit = Control<CIntEdit>(ValueId)) {
        if (!dx.IsSaving())
            edit->SetValue(m_value);
        else if (!edit->Validate())
            dx.Fail(ValueId);
        else
            m_value = edit->GetValue();
    }
}

// Null when there is no tree or no current item; callers treat that as nothing to show or edit.
qmt_data::IGroup* CShiftRequirementsDlg::SelectedGroup() const
{
    auto* tree = Control<QTreeWidget>(TreeId);
    QTreeWidgetItem* item = tree != nullptr ? tree->currentItem() : nullptr;
    return item != nullptr ? static_cast<qmt_data::IGroup*>(CCheckTreeCtrl::GetItemData(item)) : nullptr;
}

void CShiftRequirementsDlg::SelectGroup(qmt_data::IGroup* group)
{
    auto* tree = Control<QTreeWidget>(TreeId);
    if (tree == nullptr)
        return;
    // Making an item current triggers the handler connected in OnInitDialog, which refreshes cells
    // and controls, so nothing more is needed here. A group that is not in the tree leaves the
    // selection as it was.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        if (CCheckTreeCtrl::GetItemData(*it) == group) {
            tree->setCurrentItem(*it);
            return;
        }
    }
}

// Depends on the selected group, so the answer can change with each move in the tree. Any access
// level other than 2 is read-only here.
bool CShiftRequirementsDlg::CanWrite() const
{
    qmt_data::IGroup* group = SelectedGroup();
    return group != nullptr && m_services.data != nullptr && m_services.data->GetGroupAccessLevel(group) == 2;
}

void CShiftRequirementsDlg::SetupGrid()
{
    auto* grid = Control<CGridCtrl>(GridId);
    if (grid == nullptr)
        return;
    // Emptied first so that a second call rebuilds the grid instead of adding to it.
    grid->m_headerRows.clear();
    grid->m_bodyRows.clear();
    // Nine columns: the shift type's name, three times as wide as a day, then seven weekdays and
    // the holiday.
    grid->m_columnWeights = {3.0, 1, 1, 1, 1, 1, 1, 1, 1};
    grid->m_firstColumnFixed = true;
    // A colour setting: "#RRGGBB", "r, g, b" or a number, as the store reads colours.
    const qmt_draw::COLORREF holidayColour =
        m_services.settings != nullptr
            ? m_services.settings->GetSetting("DialogGridAbbreviatedHolidayNameTextColor", true)->GetColor(128)
            : 128;
    CGridRow header;
    for (int column = 0; column <= 8; ++column) {
        CGridCell cell;
        cell.alignment = column == 0 ? 0 : 1;
        cell.selectable = false;
        if (column == 0) {
            cell.text = qmt_platform::ResString(CornerStringId);
        } else if (column == 8) {
            cell.text = qmt_platform::ResString(HolidayStringId);
            cell.textColor = holidayColour;
        } else {
            // Relies on the weekday strings having consecutive ids in day index order. With 6 as
            // the first day, column 1 loads the id plus 6 and column 2 the id plus 0.
            cell.text = qmt_platform::ResString(FirstWeekdayStringId +
                                                RequirementDayOfColumn(column, m_firstDayOfWeek));
        }
        header.push_back(cell);
    }
    // Eight day columns beside the shift types' names: where the whole names
    // do not fit (a screen of 120 dpi), they shorten together to three or two
    // letters, as long as each still tells its column apart, and show whole
    // as tool tips; the grid is never wider than that needs.
    std::vector<std::u16string> days;
    for (int column = 1; column <= 8; ++column)
        days.push_back(header[std::size_t(column)].text);
    const std::vector<std::vector<std::u16string>> shortForms = qmt_toolkit::DistinctShortForms(days, {3, 2});
    // The list of days starts at column 1, hence the index one lower than the column.
    for (int column = 1; column <= 8; ++column)
        header[std::size_t(column)].shortForms = shortForms[std::size_t(column - 1)];
    grid->InsertRow(CGridCtrl::AreaHeader, 0, header);
    const std::u16string displayTemplate = qmt_masterdata::ListDisplayTemplate(m_services.settings);
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        qmt_data::IShiftType* shiftType = m_rows[row];
        CGridRow body;
        CGridCell label;
        const char16_t* name = shiftType->GetName();
        label.text =
            qmt_masterdata::DisplayText(displayTemplate, name != nullptr ? name : u"", shiftType->GetID());
        label.selectable = false;
        body.push_back(label);
        for (int column = 1; column <= 8; ++column) {
            CGridCell cell;
            cell.alignment = 1;
            // The selectable flag doubles as the record of whether the shift type is valid on that
            // day; RefreshCells and OnGridSelection read it back instead of asking the shift type
            // again.
            cell.selectable = shiftType->IsValidOnDay(RequirementDayOfColumn(column, m_firstDayOfWeek));
            if (!cell.selectable)
                cell.backgroundColor = kDisabledCellColour;
            body.push_back(cell);
        }
        grid->InsertRow(CGridCtrl::AreaBody, unsigned(row), body);
    }
    grid->RecalcLayout();
}

void CShiftRequirementsDlg::RefreshCells()
{
    auto* grid = Control<CGridCtrl>(GridId);
    qmt_data::IGroup* group = SelectedGroup();
    if (grid == nullptr)
        return;
    for (std::size_t row = 0; row < m_rows.size() && row < grid->m_bodyRows.size(); ++row) {
        CGridRow& cells = grid->m_bodyRows[row];
        for (int column = 1; column <= 8 && column < int(cells.size()); ++column) {
            CGridCell& cell = cells[std::size_t(column)];
            // Cells of invalid days stay blank, and so does the whole grid while no group is
            // selected; the text is cleared so that nothing from the previous group remains.
            if (!cell.selectable || group == nullptr) {
                cell.text.clear();
                cell.bold = false;
                continue;
            }
            // A cell without a requirement is shown as minimum 0 and no maximum, which the default
            // formats render as "0 / -", not bold. Showing it does not create an entry in the
            // table.
            const RequirementValue value =
                m_table.Working({group, m_rows[row], RequirementDayOfColumn(column, m_firstDayOfWeek)})
                    .value_or(RequirementValue{});
            cell.text = RequirementCellText(value, m_showMaximum, m_formats);
            cell.bold = RequirementCellBold(value);
        }
    }
    grid->update();
}

void CShiftRequirementsDlg::UpdateControls()
{
    // Reads the controls first, because everything below depends on the current mode and check
    // box.
    UpdateData(true);
    const bool rw = CanWrite();
    // Maximum mode cannot remain while maxima are hidden. The member is set along with the combo
    // box, so the rest of this call already works in minimum mode.
    if (!m_showMaximum && m_mode != 0) {
        m_mode = 0;
        if (auto* combo = Control<QComboBox>(ModeId))
            combo->setCurrentIndex(0);
    }
    const bool maximumMode = m_mode == 1;
    if (QWidget* check = GetDlgItem(NoMaximumId)) {
        check->setVisible(maximumMode);
        check->setEnabled(rw);
    }
    // In maximum mode with no maximum ticked, ApplyRequirement ignores the number, so its edit and
    // spin button are disabled. The mode can be changed only while maxima are shown.
    const std::pair<int, bool> states[] = {
        {ValueId, rw && !(maximumMode && m_noMaximum)},
        {ValueSpinId, rw && !(maximumMode && m_noMaximum)},
        {ModeId, rw && m_showMaximum},
    };
    for (const auto& [id, enabled] : states) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(enabled);
    }
    if (auto* grid = Control<CGridCtrl>(GridId))
        grid->m_mouseSelection = rw;
    qmt_controls::FocusIfNoControlFocused(*this, TreeId);
}

// Applies the current number to every selected cell that can hold a requirement. The exchange is
// the last condition, so an invalid number stops the edit before any cell is touched.
void CShiftRequirementsDlg::OnGridSelection()
{
    auto* grid = Control<CGridCtrl>(GridId);
    qmt_data::IGroup* group = SelectedGroup();
    if (grid == nullptr || group == nullptr || !CanWrite() || !UpdateData(true))
        return;
    std::vector<std::pair<int, int>> cells;
    grid->GetSelectedCells(cells);
    const RequirementMode mode = m_mode == 1 ? RequirementMode::Maximum : RequirementMode::Minimum;
    for (const auto& [row, column] : cells) {
        const int day = RequirementDayOfColumn(column, m_firstDayOfWeek);
        // A selection may reach across cells that take no value: column 0 yields day -1, and days
        // on which the shift type is invalid are not selectable. These are skipped and the rest
        // are still applied.
        if (row < 0 || std::size_t(row) >= m_rows.size() || day < 0 ||
            !grid->IsCellSelectable(unsigned(row), unsigned(column)))
            continue;
        m_table.Apply({group, m_rows[std::size_t(row)], day}, mode, m_value, m_noMaximum);
    }
    // Ends the selection once its cells are applied.
    grid->m_selecting = false;
    grid->m_selectionRow = -1;
    RefreshCells();
}

// The choice is written to the settings at once, without waiting for OK. Hiding maxima changes
// only the display and the available mode: the table keeps them, and a minimum raised above a
// hidden maximum still raises that maximum.
void CShiftRequirementsDlg::SetShowMaximum(bool show)
{
    m_showMaximum = show;
    if (m_services.settings != nullptr)
        m_services.settings->SetBool(ShowMaximumKey, show);
    RefreshCells();
    UpdateControls();
}

void CShiftRequirementsDlg::OnOptionsMenu()
{
    // The menu has a single entry, so index 0 serves both to mark it as checked and to report that
    // it was chosen; -1 marks none.
    if (qmt_masterdata::ChooseFromButtonMenu(*this, OptionsId,
                                             {qmt_platform::LoadResString(ShowMaximumCommandId)},
                                             m_showMaximum ? 0 : -1) == 0)
        SetShowMaximum(!m_showMaximum);
}

// Saves only what was painted onto the grid; a number typed but not applied to a cell is not read
// here.
void CShiftRequirementsDlg::OnOK()
{
    qmt_rest::CScheduleDataChanges changes(true);
    const int count = m_table.FillChanges(changes);
    // Without differences there is nothing to send, and the dialog closes as if saved. Edits that
    // were taken back by hand end here too, since only the final numbers are compared.
    if (count == 0) {
        EndDialog(qmt_platform::IDOK);
        return;
    }
    // Preset to a failure for a count of -1: the incomplete document is not posted, and the case
    // takes the same path as a failed save.
    int result = qmt_results::kOtherFailure;
    if (count > 0) {
        qmt_platform::CWaitCursor wait;
        result = qmt_masterdata::PostChanges(m_services.rest, changes,
                                             qmt_platform::ResString(DescriptionStringId));
    }
    // Only success ends the dialog as saved; 1 to 3 end it with 1001 to
    // 1003; any other failure keeps the edits so that the user can retry or
    // cancel.
    const qmt_masterdata::SortReaction reaction = qmt_masterdata::ReactToSortResult(result);
    if (reaction.end)
        EndDialog(reaction.endCode);
}

} // namespace qmt_organisation
