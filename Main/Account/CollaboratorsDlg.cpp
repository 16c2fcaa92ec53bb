/*
 * Shows the collaborators of one schedule as a sorted list, and lets the user invite, edit and
 * delete them. m_records holds the referenced records; FillList turns them into m_rows through
 * MakeRow, sorts these and fills the list control, where the record pointer as item data leads
 * from an item back to its record. The handlers change m_records first and call FillList
 * afterwards, so that rows and items are rebuilt from the records still held. UpdateButtons runs
 * last, because it combines the selection with the roles in m_rows.
 */
#include "CollaboratorsDlg.h"

#include "CollaboratorDlg.h"

#include <CustomListCtrl.h>
#include <DialogHelpers.h>
#include <GroupDisplay.h>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QtText.h>
#include <Questions.h>
#include <RequestWait.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <SmallDialogs.h>
#include <algorithm>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

using namespace qmt_platform;
using namespace qmt_account;

namespace {

constexpr int CollaboratorsTemplateId = 1520;
constexpr int OwnerRoleStringId = 830;
constexpr int AdminRoleStringId = 831;
constexpr int CollaboratorRoleStringId = 832;
constexpr int OwnUserStringId = 845;
constexpr int DeleteCollaboratorStringId = 6610;
constexpr int HasAccountStringId = 6615;
constexpr int InvitedStringId = 6616;
constexpr int SummaryStringId = 6617;
constexpr int ChangeRefusedStringId = 6618;

// The e-mail column takes the default text 6602, and so does a kind without an enumerator, such as
// 4.
int HeaderStringId(int kind)
{
    switch (kind) {
    case CollaboratorColumnName:
        return 6600;
    case CollaboratorColumnRole:
        return 6601;
    case CollaboratorColumnStatus:
        return 6604;
    case CollaboratorColumnNote:
        return 6607;
    case CollaboratorColumnID:
        return 6603;
    default:
        return 6602;
    }
}

// Constructing a std::u16string from a null pointer is undefined, so null becomes the empty string
// here.
std::u16string Text(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string();
}

// The two sort keys are the same ones FillList reads to order the rows, so they have to change
// together. The list of kinds at the end leaves out the id (6).
const CCollaboratorListDlg::ListTraits kListTraits{
    "CollaboratorsDlgUserDisplayNameFormat",
    {"CollaboratorsDlgSortIndex", "CollaboratorsDlgSortSortUp", CollaboratorDefaultSortUp},
    HeaderStringId, CollaboratorColumnID, VisibleCollaboratorColumns, {0, 1, 2, 3, 5}};

} // namespace

// The schedule pointer is read once and not stored. A null schedule leaves the id empty, and
// Schedule() then answers null for an open schedule that has an id.
CCollaboratorsDlg::CCollaboratorsDlg(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings,
                                     qmt_rest_api::IApiSchedule* schedule,
                                     std::vector<qmt_rest_api::IApiScheduleCollaborator*> records, QWidget* parent)
    : CCollaboratorListDlg(CollaboratorsTemplateId, settings, kListTraits, parent), m_rest(rest),
      m_scheduleApiId(schedule != nullptr ? Text(schedule->GetApiId()) : std::u16string()),
      m_records(std::move(records))
{
    OnCommand(1032, BN_CLICKED, [this] { OnAdd(); });
    OnCommand(1022, BN_CLICKED, [this] { OnEdit(); });
    OnCommand(1021, BN_CLICKED, [this] { OnDelete(); });
    OnCommand(1036, BN_CLICKED, [this] { EndDialog(1); });
}

// Compares ids and not pointers, so a reloaded record of the same schedule still matches. The
// answer can turn null after a request or a nested dialog, which is why the methods ask again
// instead of holding it in a local.
qmt_rest_api::IApiSchedule* CCollaboratorsDlg::Schedule() const
{
    // Looked up on use, never kept: loading schedule data replaces the
    // client's record of the open schedule while this dialog is open.
    qmt_rest_api::IApiSchedule* open = m_rest != nullptr ? m_rest->GetOpenSchedule() : nullptr;
    return open != nullptr && Text(open->GetApiId()) == m_scheduleApiId ? open : nullptr;
}

// Drops the reference held for each record still in the list. OnEdit and OnDelete have already
// released the ones they took out.
CCollaboratorsDlg::~CCollaboratorsDlg()
{
    for (qmt_rest_api::IApiScheduleCollaborator* record : m_records)
        record->Release();
}

bool CCollaboratorsDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, "CollaboratorsDlgLastSize");
    if (auto* name = Control<QLabel>(1472); name != nullptr && Schedule() != nullptr)
        name->setText(ToQString(Text(Schedule()->GetName())));
    // FillList writes one cell for each entry of m_columns, so the columns are set up before it;
    // -1 asks for no selection.
    SetupColumns();
    FillList(-1);
    return true;
}

// The size is stored whatever the result is, so cancelling keeps it too.
void CCollaboratorsDlg::done(int result)
{
    StoreSize(m_settings, "CollaboratorsDlgLastSize");
    CResizeDialog::done(result);
}

// Builds a row from the record's present state, each text at the index of its column kind; index 4
// stays empty. row.data borrows the record without a reference of its own, so a row may be used
// only as long as m_records holds that record.
CollaboratorRow CCollaboratorsDlg::MakeRow(qmt_rest_api::IApiScheduleCollaborator* record) const
{
    CollaboratorRow row;
    row.id = record->GetID();
    row.hasUser = record->HasUser();
    row.data = record;
    // The second call does not tell an owner from an admin, so it can stand for Admin only after
    // the owner test has failed. Without the open schedule the role stays Plain.
    if (Schedule() != nullptr && Schedule()->IsOwner(record))
        row.role = CollaboratorRole::Owner;
    else if (Schedule() != nullptr && Schedule()->IsOwnerOrAdmin(record))
        row.role = CollaboratorRole::Admin;
    qmt_rest_api::IApiUser* user = m_rest ? m_rest->GetUser() : nullptr;
    row.texts[CollaboratorColumnEmail] = Text(record->GetEmail());
    // Somebody invited who has no account yet keeps an empty name cell; the logged-in user's own
    // record shows a fixed text instead of a formatted name.
    if (row.hasUser)
        row.texts[CollaboratorColumnName] =
            user != nullptr && record->IsUser(user)
                ? ResString(OwnUserStringId)
                : qmt_toolkit::FormatUserName(m_nameFormat, record->GetUserID(), Text(record->GetEmail()),
                                              Text(record->GetName()));
    row.texts[CollaboratorColumnRole] = ResString(row.role == CollaboratorRole::Owner   ? OwnerRoleStringId
                                                  : row.role == CollaboratorRole::Admin ? AdminRoleStringId
                                                                                        : CollaboratorRoleStringId);
    row.texts[CollaboratorColumnStatus] = ResString(row.hasUser ? HasAccountStringId : InvitedStringId);
    row.texts[CollaboratorColumnNote] = Text(record->GetNote());
    // The number has only ASCII characters, so widening it char by char gives valid UTF-16.
    const std::string id = std::to_string(row.id);
    row.texts[CollaboratorColumnID] = std::u16string(id.begin(), id.end());
    return row;
}

// Rebuilds rows, list items, summary and buttons from m_records. The row whose id is selectId gets
// selected; an id that no row has, such as -1, leaves the selection pointer null.
void CCollaboratorsDlg::FillList(std::int32_t selectId)
{
    // The stored number may be out of range: 9 becomes 6 (the id) and -3 becomes 0 (the e-mail). A
    // 4 passes, but its texts are all empty, so the order then rests on the e-mail and the id.
    const int kind =
        std::clamp(m_settings ? m_settings->GetSetting("CollaboratorsDlgSortIndex", false)->GetInt(0) : 0, 0, 6);
    const bool up = m_settings ? m_settings->GetSetting("CollaboratorsDlgSortSortUp", false)->GetBool(true) : true;
    const std::u16string locale =
        m_settings ? m_settings->GetSetting("LocaleName", false)->GetString(u"") : std::u16string();
    m_rows.clear();
    for (qmt_rest_api::IApiScheduleCollaborator* record : m_records)
        m_rows.push_back(MakeRow(record));
    // Rows that compare equal keep their order from m_records.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const CollaboratorRow& a, const CollaboratorRow& b) {
        return CollaboratorRowBefore(a, b, kind, up, locale);
    });
    int withUser = 0;
    if (m_list != nullptr) {
        // Marks the time in which items and selection do not match m_rows yet. It is cleared
        // before UpdateButtons reads the selection.
        m_filling = true;
        m_list->setUpdatesEnabled(false);
        m_list->DeleteAllItems();
        const auto setting = [this](const char* key, auto fallback) {
            return m_settings ? m_settings->GetSetting(key, true)->GetInt(fallback) : fallback;
        };
        const auto flag = [this](const char* key) {
            return m_settings && m_settings->GetSetting(key, true)->GetBool(false);
        };
        const bool ownerBold = flag("CollaboratorsDlgBoldOwnerRow");
        const auto ownerText = qmt_draw::COLORREF(setting("CollaboratorsDlgOwnerRowTextColor", 0));
        const auto ownerBack = qmt_draw::COLORREF(setting("CollaboratorsDlgOwnerRowBackgroundColor", 0xD7FADC));
        const bool adminBold = flag("CollaboratorsDlgBoldAdminRow");
        const auto adminText = qmt_draw::COLORREF(setting("CollaboratorsDlgAdminRowTextColor", 0));
        const auto adminBack = qmt_draw::COLORREF(setting("CollaboratorsDlgAdminRowBackgroundColor", 0xADDEFF));
        void* select = nullptr;
        for (CollaboratorRow& row : m_rows) {
            const int index = m_list->InsertItem(m_list->GetItemCount());
            // List columns are one higher than the index in m_columns: with m_columns {0, 2, 5}
            // the e-mail goes to column 1, the role to 2 and the note to 3.
            for (std::size_t c = 0; c < m_columns.size(); ++c)
                m_list->SetItemText(index, int(c) + 1, ToQString(row.texts[std::size_t(m_columns[c])]));
            m_list->SetItemData(index, row.data);
            // Bold and colours are stored under the record pointer, not the item index. Plain rows
            // set none.
            if (row.role != CollaboratorRole::Plain) {
                const bool owner = row.role == CollaboratorRole::Owner;
                m_list->SetItemBold(row.data, owner ? ownerBold : adminBold);
                m_list->m_textColors[row.data] = owner ? ownerText : adminText;
                m_list->m_backgroundColors[row.data] = owner ? ownerBack : adminBack;
            }
            if (row.id == selectId)
                select = row.data;
        }
        m_list->AutoSizeColumns();
        m_list->FitColumnsToClient();
        m_list->SelectItemByData(select);
        m_list->setUpdatesEnabled(true);
        m_filling = false;
    }
    // Counted from the rows and outside the list block, so the summary is right without a list
    // control too. Three rows, one of them only invited, give 3 and 2.
    for (const CollaboratorRow& row : m_rows)
        withUser += row.hasUser ? 1 : 0;
    if (auto* summary = Control<QLabel>(1453))
        summary->setText(FormatResString(SummaryStringId, {QString::number(m_rows.size()), QString::number(withUser)}));
    UpdateButtons();
}

// Finds the role by comparing record pointers. Without a selection no row matches and the role
// stays Plain, but then the false first argument of CollaboratorButtonState decides.
void CCollaboratorsDlg::UpdateButtons()
{
    qmt_rest_api::IApiScheduleCollaborator* record = SelectedRecord();
    CollaboratorRole role = CollaboratorRole::Plain;
    for (const CollaboratorRow& row : m_rows)
        if (row.data == record)
            role = row.role;
    qmt_rest_api::IApiUser* user = m_rest ? m_rest->GetUser() : nullptr;
    const bool userIsOwner = Schedule() != nullptr && user != nullptr && Schedule()->IsOwner(user);
    const CollaboratorButtons buttons = CollaboratorButtonState(record != nullptr, userIsOwner, role);
    if (QWidget* edit = GetDlgItem(1022))
        edit->setEnabled(buttons.edit);
    if (QWidget* remove = GetDlgItem(1021))
        remove->setEnabled(buttons.remove);
    // Disabling a button that has the keyboard focus takes the focus from it, so this comes after
    // both buttons are set.
    qmt_controls::FocusIfNoControlFocused(*this, 1036);
}

void CCollaboratorsDlg::OnAdd()
{
    CAddCollaboratorsDlg dialog(m_rest, m_settings, Schedule(), this);
    const int endCode = dialog.DoModal();
    // With these codes the list cannot go on either, so this dialog ends with the same code and
    // hands it to its own caller.
    if (endCode >= 1001 && endCode <= 1003) {
        EndDialog(endCode);
        return;
    }
    if (endCode != IDOK || dialog.m_added.empty())
        return;
    // The ids are collected before m_added is emptied; after the refill they tell which rows are
    // new.
    std::vector<std::int32_t> added;
    for (qmt_rest_api::IApiScheduleCollaborator* record : dialog.m_added)
        added.push_back(record->GetID());
    // The references pass to m_records, and clearing m_added leaves m_records as their one holder.
    m_records.insert(m_records.end(), dialog.m_added.begin(), dialog.m_added.end());
    dialog.m_added.clear();
    FillList(-1);
    // m_rows is sorted by now, so this selects the new collaborator that stands highest in the
    // list, not the one entered first.
    for (const CollaboratorRow& row : m_rows) {
        if (std::find(added.begin(), added.end(), row.id) != added.end()) {
            SelectId(row.id);
            break;
        }
    }
}

// Gives the child dialog the texts of a fresh row, then swaps the old record for the one the
// dialog returns.
void CCollaboratorsDlg::OnEdit()
{
    qmt_rest_api::IApiScheduleCollaborator* record = SelectedRecord();
    if (record == nullptr)
        return;
    const CollaboratorRow row = MakeRow(record);
    CCollaboratorDlg dialog(m_rest, Schedule(), record, this);
    dialog.m_email = row.texts[CollaboratorColumnEmail];
    dialog.m_name = row.texts[CollaboratorColumnName];
    dialog.m_status = row.texts[CollaboratorColumnStatus];
    // The owner counts as admin here: any role but Plain sets the flag.
    dialog.m_admin = row.role != CollaboratorRole::Plain ? 1 : 0;
    dialog.m_note = row.texts[CollaboratorColumnNote];
    const int endCode = dialog.DoModal();
    if (endCode >= 1001 && endCode <= 1003) {
        EndDialog(endCode);
        return;
    }
    if (endCode != IDOK || dialog.m_updated == nullptr)
        return;
    // If the old record is no longer in the list, nothing is exchanged and the new one stays with
    // the child dialog.
    const auto place = std::find(m_records.begin(), m_records.end(), record);
    if (place == m_records.end())
        return;
    *place = dialog.m_updated;
    // Null marks the new record as taken over. The old one is released only after its place was
    // overwritten, and FillList then replaces the row and item that still carry its pointer.
    dialog.m_updated = nullptr;
    record->Release();
    FillList((*place)->GetID());
}

// Asks, sends the deletion, and takes the record out of the list only after result 0.
void CCollaboratorsDlg::OnDelete()
{
    qmt_rest_api::IApiScheduleCollaborator* record = SelectedRecord();
    if (record == nullptr || Schedule() == nullptr)
        return;
    // Without settings the question is asked; only a stored false skips it.
    if ((!m_settings || m_settings->GetSetting("CollaboratorsDlgConfirmDelete", true)->GetBool(true)) &&
        !AskQuestion(DeleteCollaboratorStringId, this, {ToQString(Text(record->GetEmail()))}))
        return;
    // Noted before the refill, which removes the item and with it the position.
    const int index = m_list ? m_list->GetSelectedIndex() : -1;
    // Stays 5 when there is no client, so the code below treats the deletion as failed.
    int result = 5;
    if (m_rest != nullptr) {
        qmt_rest::CWaitCursor wait;
        result = m_rest->DeleteCollaborator(Schedule()->GetApiId(), record->GetID(), u"");
    }
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true))
        return;
    if (result != 0) {
        // Refused without a message of the client's own: the row stays.
        if (result == 4)
            MessageBox(ChangeRefusedStringId, MessageIcon::Error);
        return;
    }
    m_records.erase(std::find(m_records.begin(), m_records.end(), record));
    record->Release();
    FillList(-1);
    // Selects the row that moved into the deleted place, or the last one: deleting index 3 of 4
    // rows leaves 3, and min(3, 2) gives index 2. An index of -1 counts as 0.
    if (m_list != nullptr && !m_rows.empty()) {
        const std::size_t at = std::min<std::size_t>(std::size_t(std::max(index, 0)), m_rows.size() - 1);
        SelectId(m_rows[at].id);
    }
}

// The colour, bold and confirmation settings are only read by this dialog and so are not marked.
void MarkCollaboratorsSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    for (const char* key : {"CollaboratorsDlgLastSize", "CollaboratorsDlgSortIndex", "CollaboratorsDlgSortSortUp",
                            "CollaboratorsDlgColumnName", "CollaboratorsDlgColumnRole", "CollaboratorsDlgColumnStatus",
                            "CollaboratorsDlgColumnNote", "CollaboratorsDlgColumnCollaboratorID"})
        settings->MarkKeyToSave(key);
}
