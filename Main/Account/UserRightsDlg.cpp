/*
 * Shows the collaborators of the open schedule as sortable rows and turns the edit of one of them
 * into a single change post. The list prepares a detached permit, copied from the stored one or
 * started from the rights in force, and the permit dialog adds detached copies of that
 * collaborator's group and employee entries. Edits gather on these working copies until OK, when
 * the entries are compared with the stored ones and posted with the permit. Result 0 leads to a
 * refill with the same collaborator selected; end codes 1001 to 1003 close the list as well.
 */
#include "UserRightsDlg.h"

#include "AccountControls.h"
#include "RestrictedAccessDlgs.h"

#include <CustomListCtrl.h>
#include <DialogHelpers.h>
#include <GroupDisplay.h>
#include <QHeaderView>
#include <QRadioButton>
#include <QtText.h>
#include <RequestWait.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <ScheduleDataChanges.h>
#include <SmallDialogs.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_data_accesses.h>
#include <qmt_data_users.h>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

using namespace qmt_platform;
using namespace qmt_account;

namespace {

constexpr int UserRightsTemplateId = 1405;
// Texts that take the place of a name: 845 in the list for the logged-in user's own row, 6630 in
// the permit dialog for a collaborator without a user. The list itself leaves such a
// collaborator's name empty.
constexpr int OwnUserStringId = 845;
constexpr int NoAccountStringId = 6630;
constexpr int UndoStringId = 6641;
constexpr int ChangeRefusedStringId = 6618;
constexpr int DescriptionMaxChars = 200;
// The rights radio buttons in the order of UserRights.
constexpr int kRightsButtons[] = {1058, 1055, 1056};

// Maps a column kind to the string of its heading. The e-mail column has no case of its own and
// shares the default, so a kind added without a case would silently get the e-mail heading 6621.
int HeaderStringId(int kind)
{
    switch (kind) {
    case UserRightsColumnName:
        return 6620;
    case UserRightsColumnRights:
        return 6623;
    case UserRightsColumnDescription:
        return 6624;
    case UserRightsColumnID:
        return 6622;
    default:
        return 6621;
    }
}

// Building a u16string from a null pointer is undefined, so texts read from records, permits and
// settings pass through here and null becomes an empty string.
std::u16string Text(const char16_t* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// The two sort keys appear again as literals in FillList and MarkUserRightsSettingsToSave. All
// three places must agree, or an order stored under one key would not be the one that FillList
// reads.
const CCollaboratorListDlg::ListTraits kListTraits{
    "UserRightsDlgUserDisplayNameFormat",
    {"UserRightsDlgSortIndex", "UserRightsDlgSortSortUp", UserRightsDefaultSortUp},
    HeaderStringId, UserRightsColumnID, VisibleUserRightsColumns, {0, 1, 2, 3}};

} // namespace

// ---- the rights list

CUserRightsDlg::CUserRightsDlg(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings, qmt_data::IData* data,
                               qmt_rest_api::IApiSchedule*,
                               std::vector<qmt_rest_api::IApiScheduleCollaborator*>& collaborators, QWidget* parent)
    : CCollaboratorListDlg(UserRightsTemplateId, settings, kListTraits, parent), m_rest(rest), m_data(data),
      m_records(collaborators)
{
    OnCommand(1022, BN_CLICKED, [this] { OnEdit(); });
    OnCommand(1036, BN_CLICKED, [this] { EndDialog(1); });
}

bool CUserRightsDlg::OnInitDialog()
{
    // Calls CResizeDialog directly, not the immediate base CCollaboratorListDlg. The columns are
    // set up before the first fill because FillList writes one cell for each entry of m_columns.
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, "UserRightsDlgLastSize");
    SetupColumns();
    FillList(-1);
    return true;
}

void CUserRightsDlg::done(int result)
{
    // In Qt accept, reject and the close box all arrive at done, so the size is stored here and
    // not in a button handler.
    StoreSize(m_settings, "UserRightsDlgLastSize");
    CResizeDialog::done(result);
}

qmt_rest_api::IApiSchedule* CUserRightsDlg::Schedule() const
{
    // Read afresh: a post replaces the client's record of the open schedule.
    return m_rest != nullptr ? m_rest->GetOpenSchedule() : nullptr;
}

// Gives null when there is no data, when no permit is found, or when the collaborator is the
// owner. The owner is left out even if a permit exists; an admin is not, so an admin's description
// still appears in the list.
qmt_data::IUserPermit* CUserRightsDlg::PermitOf(qmt_rest_api::IApiScheduleCollaborator& collaborator) const
{
    if (m_data == nullptr || m_data->GetUserPermits() == nullptr ||
        (Schedule() != nullptr && Schedule()->IsOwner(&collaborator)))
        return nullptr;
    return m_data->GetUserPermits()->FindByCollaboratorID(collaborator.GetID());
}

// Gathers the three sources of the rights: the role in the schedule, the stored permit and the
// initial rights on the collaborator record. MakeRow shows the result and OnEdit starts a new
// permit from it, so the two agree.
std::int32_t CUserRightsDlg::UserRightsOf(qmt_rest_api::IApiScheduleCollaborator& collaborator) const
{
    const bool ownerOrAdmin = Schedule() != nullptr && Schedule()->IsOwnerOrAdmin(&collaborator);
    return CollaboratorUserRights(ownerOrAdmin, PermitOf(collaborator),
                                  Text(collaborator.GetInitialUserRights()));
}

// The texts are placed by UserRightsRowSlot, the same mapping FillList uses to sort and to fill
// the cells. The row keeps the bare record pointer, so the record must outlive it.
CollaboratorRow CUserRightsDlg::MakeRow(qmt_rest_api::IApiScheduleCollaborator* record) const
{
    CollaboratorRow row;
    row.id = record->GetID();
    row.hasUser = record->HasUser();
    row.data = record;
    // The owner is tested first because IsOwnerOrAdmin holds for the owner too; in the other order
    // the owner would be shown as an admin.
    if (Schedule() != nullptr && Schedule()->IsOwner(record))
        row.role = CollaboratorRole::Owner;
    else if (Schedule() != nullptr && Schedule()->IsOwnerOrAdmin(record))
        row.role = CollaboratorRole::Admin;
    const auto slot = [&row](int kind) -> std::u16string& { return row.texts[std::size_t(UserRightsRowSlot(kind))]; };
    slot(UserRightsColumnEmail) = Text(record->GetEmail());
    qmt_rest_api::IApiUser* user = m_rest ? m_rest->GetUser() : nullptr;
    if (row.hasUser)
        slot(UserRightsColumnName) = user != nullptr && record->IsUser(user)
                                         ? ResString(OwnUserStringId)
                                         : qmt_toolkit::FormatUserName(m_nameFormat, record->GetUserID(),
                                                                       Text(record->GetEmail()),
                                                                       Text(record->GetName()));
    slot(UserRightsColumnRights) = ResString(UserRightsStringId(
        row.role == CollaboratorRole::Owner, row.role == CollaboratorRole::Admin, UserRightsOf(*record)));
    qmt_data::IUserPermit* permit = PermitOf(*record);
    slot(UserRightsColumnDescription) = permit ? Text(permit->GetDescription()) : std::u16string();
    // Decimal digits are ASCII, so widening each char to a char16_t gives the right text.
    const std::string id = std::to_string(row.id);
    slot(UserRightsColumnID) = std::u16string(id.begin(), id.end());
    return row;
}

void CUserRightsDlg::FillList(std::int32_t selectId)
{
    // A stored index outside the five kinds is clamped: 9 becomes 4 and -2 becomes 0. The kind is
    // read before the direction because the default direction depends on it.
    const int kind =
        std::clamp(m_settings ? m_settings->GetSetting("UserRightsDlgSortIndex", false)->GetInt(0) : 0, 0, 4);
    const bool up = m_settings
                        ? m_settings->GetSetting("UserRightsDlgSortSortUp", false)->GetBool(UserRightsDefaultSortUp(kind))
                        : true;
    const std::u16string locale =
        m_settings ? Text(m_settings->GetSetting("LocaleName", false)->GetString(u"")) : std::u16string();
    m_rows.clear();
    for (qmt_rest_api::IApiScheduleCollaborator* record : m_records)
        if (record != nullptr)
            m_rows.push_back(MakeRow(record));
    // Rows that compare equal keep their order in m_records. That vector is rewritten below, so
    // between equal rows the order of the previous fill decides.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const CollaboratorRow& a, const CollaboratorRow& b) {
        return CollaboratorRowBefore(a, b, UserRightsRowSlot(kind), up, locale);
    });
    // The host's vector follows the shown order.
    for (std::size_t i = 0; i < m_rows.size() && i < m_records.size(); ++i)
        m_records[i] = static_cast<qmt_rest_api::IApiScheduleCollaborator*>(m_rows[i].data);
    if (m_list != nullptr) {
        // m_filling stays true and painting stays off until the selection is restored. A return
        // added in between would leave the list in that state.
        m_filling = true;
        m_list->setUpdatesEnabled(false);
        m_list->DeleteAllItems();
        const bool boldAdmins =
            m_settings && m_settings->GetSetting("UserRightsDlgBoldAdminRow", true)->GetBool(false);
        // Remains null when no row carries selectId, and SelectItemByData is then called with
        // null.
        void* select = nullptr;
        for (CollaboratorRow& row : m_rows) {
            // Cell 0 gets no text here: the column m_columns[c] goes to cell c + 1, so the first
            // visible column is written to cell 1.
            const int index = m_list->InsertItem(m_list->GetItemCount());
            for (std::size_t c = 0; c < m_columns.size(); ++c)
                m_list->SetItemText(index, int(c) + 1,
                                    ToQString(row.texts[std::size_t(UserRightsRowSlot(m_columns[c]))]));
            // The record pointer identifies the row: bold type and selection are addressed by it
            // and not by the index, so it is set before either.
            m_list->SetItemData(index, row.data);
            if (boldAdmins && row.role == CollaboratorRole::Admin)
                m_list->SetItemBold(row.data, true);
            if (row.id == selectId)
                select = row.data;
        }
        m_list->AutoSizeColumns();
        m_list->FitColumnsToClient();
        m_list->SelectItemByData(select);
        m_list->setUpdatesEnabled(true);
        m_filling = false;
    }
    UpdateButtons();
}

// False without a selected record or an open schedule. Otherwise the answer depends on both sides:
// whether the logged-in user is owner or admin, and whether the collaborator is.
bool CUserRightsDlg::MayEdit(qmt_rest_api::IApiScheduleCollaborator* record) const
{
    if (record == nullptr || Schedule() == nullptr)
        return false;
    return MayEditUserRights(Schedule()->IsCurrentUserOwnerOrAdmin(), Schedule()->IsOwnerOrAdmin(record));
}

void CUserRightsDlg::UpdateButtons()
{
    if (QWidget* edit = GetDlgItem(1022))
        edit->setEnabled(MayEdit(SelectedRecord()));
    // Disabling the edit button can take away the focus it held; button 1036 is the fallback.
    qmt_controls::FocusIfNoControlFocused(*this, 1036);
}

void CUserRightsDlg::OnEdit()
{
    qmt_rest_api::IApiScheduleCollaborator* record = SelectedRecord();
    // The button's state is a hint; the right is checked here.
    if (!MayEdit(record) || m_data == nullptr || m_data->GetUserPermits() == nullptr)
        return;
    qmt_data::IUserPermits* permits = m_data->GetUserPermits();
    // A detached item takes the edits, so a cancelled dialog leaves the stored permit as it was.
    // It belongs to this method and is released below whatever the end code.
    qmt_data::IUserPermit* edited = permits->CreateItem();
    if (edited == nullptr)
        return;
    if (qmt_data::IUserPermit* stored = PermitOf(*record)) {
        edited->CopyFrom(stored);
    } else {
        // With no stored permit the new one starts from the rights in force, so the dialog opens
        // on what the list shows. The collaborator's id is needed too: the dialog looks up the
        // access entries by it.
        edited->SetCollaboratorID(record->GetID());
        edited->SetRights(UserRightsOf(*record));
    }
    const CollaboratorRow row = MakeRow(record);
    int endCode;
    {
        // The inner scope destroys the dialog before the permit is released, since the dialog
        // keeps the bare pointer.
        CUserSpecificationDlg dialog(m_rest, m_data, edited, this);
        dialog.m_settings = m_settings;
        dialog.m_email = Text(record->GetEmail());
        dialog.m_name = record->HasUser() ? row.texts[std::size_t(UserRightsRowSlot(UserRightsColumnName))]
                                          : ResString(NoAccountStringId);
        dialog.m_rights = edited->GetRights();
        dialog.m_description = Text(edited->GetDescription());
        endCode = dialog.DoModal();
    }
    edited->ReleaseIfDetached();
    // These codes are passed on to the caller of the list, without a refill.
    if (endCode >= 1001 && endCode <= 1003) {
        EndDialog(endCode);
        return;
    }
    if (endCode == IDOK)
        FillList(record->GetID());
}

void MarkUserRightsSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    for (const char* key : {"UserRightsDlgLastSize", "UserRightsDlgSortIndex", "UserRightsDlgSortSortUp",
                            "UserRightsDlgColumnName", "UserRightsDlgColumnRights", "UserRightsDlgColumnDescription",
                            "UserRightsDlgColumnCollaboratorID"})
        settings->MarkKeyToSave(key);
}

// ---- one user's permit

namespace {
constexpr int PermitTemplateId = 1419;
}

CUserSpecificationDlg::CUserSpecificationDlg(qmt_rest::CRestAPI* rest, qmt_data::IData* data,
                                             qmt_data::IUserPermit* permit, QWidget* parent)
    : CDialog(PermitTemplateId, parent), m_rest(rest), m_data(data), m_permit(permit)
{
    // With -1, for a missing permit, or without data, the stored entries and their copies all stay
    // empty.
    const std::int32_t collaborator = permit ? permit->GetCollaboratorID() : -1;
    if (data != nullptr && collaborator >= 0) {
        if (qmt_data::IGroupAccesses* groups = data->GetGroupAccesses()) {
            // The first resize makes room for the counted entries; the second trims the vector to
            // the number actually written, so no unfilled pointer is left for the loop.
            m_storedGroups.resize(groups->GetCountOfCollaborator(collaborator));
            m_storedGroups.resize(groups->GetItemsOfCollaborator(m_storedGroups.data(), collaborator));
            for (qmt_data::IGroupAccess* stored : m_storedGroups) {
                // The copies are what the restricted pages receive. The stored items remain the
                // baseline that ChangesJSON compares them with, so they must not be edited here.
                qmt_data::IGroupAccess* copy = groups->CreateItem();
                copy->CopyFrom(stored);
                m_groups.push_back(copy);
            }
        }
        if (qmt_data::IEmployeeAccesses* employees = data->GetEmployeeAccesses()) {
            m_storedEmployees.resize(employees->GetCountOfCollaborator(collaborator));
            m_storedEmployees.resize(employees->GetItemsOfCollaborator(m_storedEmployees.data(), collaborator));
            for (qmt_data::IEmployeeAccess* stored : m_storedEmployees) {
                qmt_data::IEmployeeAccess* copy = employees->CreateItem();
                copy->CopyFrom(stored);
                m_employees.push_back(copy);
            }
        }
    }
    LimitTypedLength(*this, 1016, DescriptionMaxChars);
    // The two detail buttons depend on the rights kind, so each change of it refreshes them.
    for (int id : kRightsButtons)
        OnCommand(id, BN_CLICKED, [this] { UpdateButtons(); });
    OnCommand(1059, BN_CLICKED, [this] { OnReadOnlySettings(); });
    OnCommand(1060, BN_CLICKED, [this] { OnRestrictedRights(); });
}

CUserSpecificationDlg::~CUserSpecificationDlg()
{
    // Only the copies are released; the stored entries belong to the data.
    ReleaseAccessEntries(m_groups);
    ReleaseAccessEntries(m_employees);
}

void CUserSpecificationDlg::DoDataExchange(CDataExchange& dx)
{
    // E-mail and name are for display: they are loaded into the controls and not read back.
    if (!dx.IsSaving()) {
        DDX_Text(dx, 1042, m_email);
        DDX_Text(dx, 1028, m_name);
    }
    if (dx.IsSaving()) {
        // The position in kRightsButtons is the rights value: 1055 checked gives 1. With no button
        // checked m_rights keeps its value, so one outside 0 to 2, which checks no button on
        // loading, survives the save.
        for (int i = 0; i < 3; ++i)
            if (auto* radio = Control<QRadioButton>(kRightsButtons[i]); radio != nullptr && radio->isChecked())
                m_rights = i;
    } else if (m_rights >= 0 && m_rights < 3) {
        if (auto* radio = Control<QRadioButton>(kRightsButtons[m_rights]))
            radio->setChecked(true);
    }
    DDX_LimitedText(dx, 1016, m_description);
}

bool CUserSpecificationDlg::OnInitDialog()
{
    // Loading must come first: UpdateButtons reads the controls back, and before they are filled
    // it would overwrite the description with the empty field.
    UpdateData(false);
    UpdateButtons();
    return true;
}

void CUserSpecificationDlg::UpdateButtons()
{
    UpdateData(true);
    if (QWidget* readOnly = GetDlgItem(1059))
        readOnly->setEnabled(m_rights == RightsReadOnly);
    if (QWidget* restricted = GetDlgItem(1060))
        restricted->setEnabled(m_rights == RightsRestricted);
    qmt_controls::FocusIfNoControlFocused(*this, IDOK);
}

// Hands over the permit's present options next to the confirmed ones and writes to the working
// permit only. Nothing is posted until this dialog's own OK.
void CUserSpecificationDlg::ApplyReadOnly(const ReadOnlyOptions& confirmed)
{
    if (m_permit != nullptr)
        ApplyReadOnlyOptions(*m_permit, ReadOnlyOptionsOf(*m_permit), confirmed);
}

void CUserSpecificationDlg::OnReadOnlySettings()
{
    if (m_permit == nullptr)
        return;
    CUserSpecificationReadOnlyDlg dialog(this);
    dialog.m_options = ReadOnlyOptionsOf(*m_permit);
    if (dialog.DoModal() == IDOK)
        ApplyReadOnly(dialog.m_options);
}

void CUserSpecificationDlg::OnRestrictedRights()
{
    // The button's state is a hint: the pages open for restricted rights only.
    UpdateData(true);
    if (m_permit == nullptr || m_rights != RightsRestricted)
        return;
    // The end code is not used: whatever the pages leave in the permit and in the two sets of
    // copies is what ChangesJSON works with.
    CUserSpecificationRestrictedRightsDlg dialog(m_data, m_settings, m_permit, m_groups, m_employees, this);
    dialog.DoModal();
}

std::u16string CUserSpecificationDlg::ChangesJSON()
{
    std::u16string text;
    if (m_data == nullptr || m_permit == nullptr || m_data->GetUserPermits() == nullptr)
        return text;
    qmt_rest::CScheduleDataChanges changes(true);
    // Rights and description are set on a further copy, so after a refused post m_permit still
    // holds what it held before.
    qmt_data::IUserPermit* posted = m_data->GetUserPermits()->CreateItem();
    posted->CopyFrom(m_permit);
    posted->SetRights(m_rights);
    posted->SetDescription(m_description.c_str());
    // Only restricted rights send access entries; the others leave the
    // user's entries on the service as they are.
    if (m_rights == RightsRestricted) {
        AddAccessChanges(changes, m_storedGroups, m_groups);
        AddAccessChanges(changes, m_storedEmployees, m_employees);
    }
    // A negative id means the permit is not stored yet, as when OnEdit found none for the
    // collaborator, and it goes out as created; otherwise it updates the stored one.
    qmt_rest::CScheduleDataChanges::AddItem(posted->GetID() < 0 ? changes.created : changes.updated, posted);
    return changes.ToJSON(text);
}

void CUserSpecificationDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    const std::u16string changes = ChangesJSON();
    // Starts as a value other than 0, so that without a client or a document the dialog cannot end
    // with OK.
    int result = 5;
    if (m_rest != nullptr && !changes.empty()) {
        qmt_rest::CWaitCursor wait;
        result = m_rest->PostScheduleData(changes.c_str(), ResString(UndoStringId).c_str(), nullptr);
    }
    // True means the result has been dealt with, so neither IDOK nor the message below may follow.
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true))
        return;
    if (result == 0) {
        EndDialog(IDOK);
        return;
    }
    // Refused without a message of the client's own: the dialog stays open
    // with every value.
    MessageBox(ChangeRefusedStringId, MessageIcon::Error);
}

// ---- the read-only user's options

namespace {
constexpr int ReadOnlyTemplateId = 1420;
}

CUserSpecificationReadOnlyDlg::CUserSpecificationReadOnlyDlg(QWidget* parent) : CDialog(ReadOnlyTemplateId, parent)
{
}

void CUserSpecificationReadOnlyDlg::DoDataExchange(CDataExchange& dx)
{
    int position = m_options.absencesDisplay;
    DDX_Radio(dx, 1060, position);
    // A negative position means that no button of the group is checked; the loaded value is then
    // kept instead of being replaced by -1.
    if (dx.IsSaving())
        m_options.absencesDisplay = position < 0 ? m_options.absencesDisplay : position;
    DDX_Check(dx, 1059, m_options.showNotes);
    DDX_Check(dx, 1063, m_options.statistics);
    DDX_Check(dx, 1064, m_options.employeeMasterData);
}
