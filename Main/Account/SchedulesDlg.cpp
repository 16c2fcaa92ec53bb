/*
 * Shows the schedules in a sortable list with optional columns and hands back the api id of the
 * chosen one. The constructor copies the records into m_rows once; FillList filters and sorts them
 * into m_shown and builds the list items, which point into m_shown. Sort order, columns and the
 * inactive filter live in the settings, so a user's change is stored there first and the list is
 * then filled again from them. OnOK reads the selected row and, for the user's own inactive
 * schedule, activates it on the service before closing.
 */
#include "SchedulesDlg.h"

#include "AccountLists.h"

#include <CustomListCtrl.h>
#include <DialogHelpers.h>
#include <GroupDisplay.h>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QtText.h>
#include <Questions.h>
#include <RequestWait.h>
#include <ResourceImages.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <StringFormatter.h>
#include <UserFormats.h>
#include <algorithm>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

using namespace qmt_platform;
using namespace qmt_account;

namespace {

constexpr int SchedulesTemplateId = 30937;
constexpr int OwnScheduleStringId = 845;
constexpr int ActiveStringId = 6815;
constexpr int InactiveStringId = 6816;
constexpr int ActivateScheduleStringId = 6830;
constexpr int ColumnsMenuStringId = 6806;
constexpr int ColumnsIconId = 336;
constexpr int HideInactiveStringId = 6807;
constexpr const char16_t* kOwnerFormat = u"${name!=\"\";\"%{name} (%{email})\";\"%{email}\"}";

// Indexed by column kind, which must be 0 to 5. The string ids do not run in the order of the
// kinds: the state (3) has 6805, last opened (4) has 6804 and the description (5) has 6802.
int HeaderStringId(int kind)
{
    static const int ids[] = {6800, 6801, 6803, 6805, 6804, 6802};
    return ids[kind];
}

struct MenuCommand
{
    int command;
    int kind; // -1: hide inactive schedules
};
// The order here is the order in the menu. Each entry flips one boolean setting: that of its
// column, or the inactive filter for kind -1.
constexpr MenuCommand kMenuCommands[] = {
    {32943, ScheduleColumnOwner},        {32952, ScheduleColumnScheduleID},  {32958, ScheduleColumnState},
    {32948, ScheduleColumnLastOpenedAt}, {32947, ScheduleColumnDescription}, {32954, -1}};

const ListSortKeys kSortKeys{"SchedulesDlgSortIndex", "SchedulesDlgSortSortUp", DefaultSortUp};

} // namespace

CSchedulesDlg::CSchedulesDlg(qmt_rest_api::IRestAPI* rest, qmt_settings::ISettings* settings,
                             const std::vector<qmt_rest_api::IApiSchedule*>& schedules, QWidget* parent)
    : CResizeDialog(SchedulesTemplateId, parent), m_rest(rest), m_settings(settings)
{
    stk::CStringFormatter owner;
    std::u16string format =
        settings ? settings->GetSetting("SchedulesDlgOwnerDisplayNameFormat", false)->GetString(kOwnerFormat)
                 : kOwnerFormat;
    // The format comes from the settings and may be malformed; in that case the built-in one is
    // used, so that the dialog still opens.
    try {
        owner.SetFormat(format, kOwnerFormat);
    } catch (...) {
        owner.SetFormat(kOwnerFormat, kOwnerFormat);
    }
    m_dateFormat = qmt_toolkit::GetUserDateFormat();
    m_timeFormat = qmt_toolkit::GetUserTimeFormat();
    // The last-opened times are asked of the concrete client. With another implementation, or
    // none, the cast gives null and the rows simply have no such time.
    auto* restClient = dynamic_cast<qmt_rest::CRestAPI*>(rest);
    for (qmt_rest_api::IApiSchedule* schedule : schedules) {
        if (schedule == nullptr)
            continue;
        ScheduleRow row;
        row.id = schedule->GetID();
        // Null texts are replaced by empty ones, because a std::u16string must not be built from a
        // null pointer.
        row.apiId = schedule->GetApiId() ? schedule->GetApiId() : u"";
        row.name = schedule->GetName() ? schedule->GetName() : u"";
        row.description = schedule->GetDescription() ? schedule->GetDescription() : u"";
        row.active = schedule->IsActive();
        // The user's own schedules show a fixed text instead of a name. A schedule of someone else
        // without an owner record leaves the cell empty.
        if (schedule->IsOwnedByCurrentUser()) {
            row.ownerText = FromQString(LoadResString(OwnScheduleStringId));
        } else if (qmt_rest_api::IApiScheduleOwner* o = schedule->GetOwner()) {
            row.ownerText = qmt_toolkit::FormatUserName(
                owner, o->GetID(), o->GetEmail() ? o->GetEmail() : u"", o->GetName() ? o->GetName() : u"");
        }
        row.stateText = FromQString(LoadResString(row.active ? ActiveStringId : InactiveStringId));
        LastOpened opened;
        if (restClient != nullptr &&
            restClient->GetScheduleLastOpenedAt(row.id, opened.day, opened.minutes, opened.seconds))
            row.lastOpened = opened;
        // The row keeps the pointer, not a copy, and OnOK calls the record through it, so the
        // caller's records have to outlive the dialog's use.
        row.data = schedule;
        m_rows.push_back(std::move(row));
    }
    m_list = Control<CCustomListCtrl>(1019);
    if (m_list != nullptr) {
        // The preselected schedule shows before the list has the focus.
        m_list->m_showSelectionAlways = true;
        m_list->SetGridLines(true);
        connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
            // Refilling the list changes the selection along the way; those signals are ignored
            // and FillList updates the button once at its end.
            if (!m_filling)
                UpdateOkButton();
        });
        connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
            // A double click counts as OK only while OK itself is available.
            if (auto* ok = Control<QPushButton>(1); ok != nullptr && ok->isEnabled())
                OnOK();
        });
        connect(m_list->header(), &QHeaderView::sectionClicked, this,
                [this](int section) { OnColumnClick(section); });
    }
    OnCommand(1044, BN_CLICKED, [this] { OnColumnsMenu(); });
}

bool CSchedulesDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, "SchedulesDlgLastSize");
    if (auto* button = Control<QPushButton>(1044)) {
        button->setText(LoadResString(ColumnsMenuStringId));
        SetButtonIcon(button, ColumnsIconId);
    }
    // The columns have to be set up before FillList, which writes one cell for each entry of
    // m_columns.
    SetupColumns();
    // The caller preselects by api id, while FillList selects by numeric id, so the id is looked
    // up here. It stays -1 when no row matches.
    std::int32_t selectId = -1;
    for (const ScheduleRow& row : m_rows) {
        if (row.apiId == m_selectedApiId) {
            selectId = row.id;
            break;
        }
    }
    FillList(selectId);
    // The dialog sets no focus of its own: the first control, the list, gets
    // it, so that Enter opens the preselected schedule.
    if (m_list != nullptr)
        m_list->setFocus(Qt::OtherFocusReason);
    return true;
}

void CSchedulesDlg::SetupColumns()
{
    // The fixed list matches what the column defaults give when nothing has been stored.
    m_columns = m_settings ? VisibleScheduleColumns(*m_settings) : std::vector<int>{0, 4, 5};
    ShowListColumns(m_list, m_columns, HeaderStringId, ScheduleColumnScheduleID);
    if (m_settings != nullptr)
        RestoreListSort(*m_settings, kSortKeys, m_columns, m_list);
}

// Rebuilds m_shown and the list from m_rows, then selects the row with the given id. It can be
// called again at any time, as m_rows itself is neither filtered nor reordered.
void CSchedulesDlg::FillList(std::int32_t selectId)
{
    const bool hideInactive =
        m_settings && m_settings->GetSetting("SchedulesDlgHideNotActiveSchedules", false)->GetBool(false);
    m_shown.clear();
    for (const ScheduleRow& row : m_rows) {
        if (!hideInactive || row.active)
            m_shown.push_back(row);
    }
    const int kind = m_settings ? m_settings->GetSetting("SchedulesDlgSortIndex", false)->GetInt(0) : 0;
    // The default direction depends on the sorted column: with no direction stored, the id column
    // runs from the highest id down and the others run upwards.
    const bool up =
        m_settings ? m_settings->GetSetting("SchedulesDlgSortSortUp", false)->GetBool(DefaultSortUp(kind))
                   : true;
    const std::u16string locale =
        m_settings ? m_settings->GetSetting("LocaleName", false)->GetString(u"") : std::u16string();
    std::stable_sort(m_shown.begin(), m_shown.end(), [&](const ScheduleRow& a, const ScheduleRow& b) {
        return ScheduleRowBefore(a, b, kind, up, locale);
    });
    if (m_list == nullptr)
        return;
    m_filling = true;
    m_list->setUpdatesEnabled(false);
    // The old items point at rows of the former m_shown, so they are removed before new ones are
    // added. m_filling is already set, which keeps the selection handler out meanwhile.
    m_list->DeleteAllItems();
    void* select = nullptr;
    for (ScheduleRow& row : m_shown) {
        const int index = m_list->InsertItem(m_list->GetItemCount());
        // Texts start in list column 1: with the columns 0, 4 and 5 the name goes into 1, the last
        // opening into 2 and the description into 3.
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            m_list->SetItemText(
                index, int(c) + 1,
                ToQString(ScheduleCellText(row, m_columns[c], false, m_dateFormat, m_timeFormat)));
        // The item refers to the element inside m_shown. That vector must not grow, shrink or be
        // sorted again while the items exist.
        m_list->SetItemData(index, &row);
        if (row.id == selectId)
            select = &row;
    }
    m_list->AutoSizeColumns();
    m_list->FitColumnsToClient();
    // The pointer is null when the wanted schedule is hidden by the filter or was not in the list
    // at all.
    m_list->SelectItemByData(select);
    m_list->setUpdatesEnabled(true);
    m_filling = false;
    UpdateOkButton();
}

void CSchedulesDlg::UpdateOkButton()
{
    if (auto* ok = Control<QPushButton>(1))
        ok->setEnabled(m_list != nullptr && m_list->GetSelectedIndex() >= 0);
    // OK disabled while it held the focus leaves it nowhere: Cancel takes it.
    qmt_controls::FocusIfNoControlFocused(*this, IDCANCEL);
}

// Gives the id rather than the row, since a refill replaces the rows and a pointer would not
// survive it. Answers -1 when nothing is selected.
int CSchedulesDlg::SelectedId() const
{
    if (m_list == nullptr)
        return -1;
    const int index = m_list->GetSelectedIndex();
    const auto* row = index >= 0 ? static_cast<const ScheduleRow*>(m_list->GetItemData(index)) : nullptr;
    return row ? row->id : -1;
}

std::u16string CSchedulesDlg::SelectedApiId() const
{
    if (m_list == nullptr)
        return {};
    const int index = m_list->GetSelectedIndex();
    const auto* row = index >= 0 ? static_cast<const ScheduleRow*>(m_list->GetItemData(index)) : nullptr;
    return row ? row->apiId : std::u16string();
}

void CSchedulesDlg::OnColumnClick(int position)
{
    // The argument is evaluated before FillList starts, so the selection is read while its row
    // still exists.
    if (ClickListColumn(m_settings, kSortKeys, m_columns, position, m_list))
        FillList(SelectedId());
}

void CSchedulesDlg::ToggleMenuCommand(int command)
{
    if (m_settings == nullptr)
        return;
    // Read before the columns and rows are rebuilt, so that the same schedule can be selected
    // again afterwards.
    const int selected = SelectedId();
    for (const MenuCommand& item : kMenuCommands) {
        if (item.command != command)
            continue;
        const char* key =
            item.kind < 0 ? "SchedulesDlgHideNotActiveSchedules" : ScheduleColumnSetting(item.kind);
        // The default matters for the first toggle. The last-opened column with nothing stored
        // counts as shown, so choosing it stores false and hides it.
        const bool current = m_settings->GetSetting(key, false)
                                 ->GetBool(item.kind < 0 ? false : ScheduleColumnDefault(item.kind));
        m_settings->SetBool(key, !current);
        // Only a column entry changes the columns; the inactive filter needs just the refill
        // below.
        if (item.kind >= 0)
            SetupColumns();
        FillList(selected);
    }
}

void CSchedulesDlg::OnColumnsMenu()
{
    QMenu menu(this);
    for (const MenuCommand& item : kMenuCommands) {
        const bool checked =
            m_settings && m_settings
                              ->GetSetting(item.kind < 0 ? "SchedulesDlgHideNotActiveSchedules"
                                                         : ScheduleColumnSetting(item.kind),
                                           false)
                              ->GetBool(item.kind < 0 ? false : ScheduleColumnDefault(item.kind));
        QAction* action =
            menu.addAction(LoadResString(item.kind < 0 ? HideInactiveStringId : HeaderStringId(item.kind)));
        action->setCheckable(true);
        action->setChecked(checked);
        // The command travels with the action, so the choice does not depend on its position or
        // its text.
        action->setData(item.command);
    }
    QWidget* button = GetDlgItem(1044);
    // The menu opens at the button's top right corner, or at the mouse pointer when there is no
    // button.
    const QPoint at = button ? button->mapToGlobal(QPoint(button->width(), 0)) : QCursor::pos();
    // A menu closed without a choice gives null and changes nothing.
    if (QAction* chosen = menu.exec(at))
        ToggleMenuCommand(chosen->data().toInt());
}

void CSchedulesDlg::OnOK()
{
    if (m_list == nullptr)
        return;
    const int index = m_list->GetSelectedIndex();
    auto* row = index >= 0 ? static_cast<ScheduleRow*>(m_list->GetItemData(index)) : nullptr;
    if (row == nullptr)
        return;
    auto* schedule = static_cast<qmt_rest_api::IApiSchedule*>(row->data);
    // An active schedule is taken at once, and so is an inactive one of another owner, as
    // activating is offered only for the user's own. The api id is stored before the dialog ends,
    // because the caller reads it from there.
    if (row->active || schedule == nullptr || !schedule->IsOwnedByCurrentUser()) {
        m_selectedApiId = row->apiId;
        EndDialog(IDOK);
        return;
    }
    // Enter answers No: activating changes the schedule on the service.
    if (!AskQuestion(ActivateScheduleStringId, this))
        return;
    // Stands for a failed request when there is no client, so that the dialog does not close as if
    // the schedule had been activated.
    int result = 5;
    if (m_rest != nullptr) {
        qmt_rest::CWaitCursor wait;
        // Only the active flag is put in the body; no other setting of the schedule is given.
        result = m_rest->UpdateSchedule(row->apiId.c_str(), u"{\"active\":true}");
    }
    // After a failure m_selectedApiId keeps its former value; if the dialog is still open, the
    // user can choose again.
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true) || result != 0)
        return;
    m_selectedApiId = row->apiId;
    EndDialog(IDOK);
}

void CSchedulesDlg::done(int result)
{
    // Stored for whatever result the dialog ends with, so cancelling keeps a new size too.
    StoreSize(m_settings, "SchedulesDlgLastSize");
    CResizeDialog::done(result);
}

// Marks the settings the user can change through this dialog. The owner format and the locale name
// are only read here and are therefore not in the list.
void MarkSchedulesDlgSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    for (const char* key : {"SchedulesDlgLastSize", "SchedulesDlgSortIndex", "SchedulesDlgSortSortUp",
                            "SchedulesDlgColumnOwner", "SchedulesDlgColumnScheduleID",
                            "SchedulesDlgColumnState", "SchedulesDlgColumnLastOpenedAt",
                            "SchedulesDlgColumnDescription", "SchedulesDlgHideNotActiveSchedules"})
        settings->MarkKeyToSave(key);
}
