/*
 * Runs the two collaborator forms. Each shows its members in the controls and, on OK, reads them
 * back, builds a JSON body with the functions of CollaboratorRules, sends it under a wait cursor
 * and turns the result code into a closed dialog or a message. The result starts at 5, so a dialog
 * without a service object or a schedule takes the same path as a request that returned 5. The
 * pointers passed to the constructors are borrowed and must outlive the dialog, while returned
 * records are held here until the caller takes them.
 */
#include "CollaboratorDlg.h"

#include "CollaboratorRules.h"

#include <DialogHelpers.h>
#include <QLineEdit>
#include <QtText.h>
#include <RequestWait.h>
#include <RestAPI.h>
#include <optional>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

using namespace qmt_platform;

namespace {

constexpr int AlreadyInvitedStringId = 6752;
constexpr int ChangeRefusedStringId = 6618;
constexpr int kNoteMaxChars = 200;
constexpr int kAdminBoxId = 1467;
constexpr int AddCollaboratorsTemplateId = 30944;

// A missing service object, user or schedule counts as not owning, so the admin box stays disabled
// in those cases.
bool UserOwnsSchedule(qmt_rest::CRestAPI* rest, qmt_rest_api::IApiSchedule* schedule)
{
    qmt_rest_api::IApiUser* user = rest ? rest->GetUser() : nullptr;
    return schedule != nullptr && user != nullptr && schedule->IsOwner(user);
}

// Keeps "not offered" apart from "switched off". With the box missing or disabled the result is
// empty and the request carries no "admin" key at all, even when the member is 1; with the box
// enabled, 0 is sent as false.
std::optional<bool> AdminIfOffered(CDialog& dialog, int admin)
{
    QWidget* box = dialog.GetDlgItem(kAdminBoxId);
    if (box == nullptr || !box->isEnabled())
        return std::nullopt;
    return admin != 0;
}

} // namespace

// ---- invitations

CAddCollaboratorsDlg::CAddCollaboratorsDlg(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings,
                                           qmt_rest_api::IApiSchedule* schedule, QWidget* parent)
    : CDialog(AddCollaboratorsTemplateId, parent), m_rest(rest), m_settings(settings), m_schedule(schedule)
{
    if (settings != nullptr) {
        // The value is the index of the radio button, which InitialRightsText turns into the text
        // sent; 0, the default, stands for "full". Without settings the initial values in the
        // class stay.
        m_rights = settings->GetSetting("AddCollaboratorsDlgInitialUserRights", true)->GetInt(0);
        m_note = settings->GetSetting("AddCollaboratorsDlgNote", true)->GetString(u"");
        m_sendInvitation =
            settings->GetSetting("AddCollaboratorsDlgSendInvitationEmail", true)->GetBool(false) ? 1 : 0;
    }
}

CAddCollaboratorsDlg::~CAddCollaboratorsDlg()
{
    for (qmt_rest_api::IApiScheduleCollaborator* record : m_added)
        record->Release();
}

void CAddCollaboratorsDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, 1205, m_emails);
    DDX_Check(dx, 1467, m_admin);
    DDX_Radio(dx, 1058, m_rights);
    DDX_Text(dx, 1204, m_note);
    DDV_MaxChars(dx, 1204, kNoteMaxChars);
    DDX_Check(dx, 1452, m_sendInvitation);
}

bool CAddCollaboratorsDlg::OnInitDialog()
{
    // The enabled state set after this exchange matters beyond looks: OnOK reads it again through
    // AdminIfOffered to decide whether the flag is sent.
    UpdateData(false);
    if (QWidget* admin = GetDlgItem(1467))
        admin->setEnabled(UserOwnsSchedule(m_rest, m_schedule));
    return true;
}

void CAddCollaboratorsDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // The limit applies to distinct addresses, since the parser drops duplicates before it counts.
    const int maximum =
        m_settings ? m_settings->GetSetting("AddCollaboratorsDlgMaxEmailAddressCountPerRequest", true)->GetInt(100)
                   : 100;
    const qmt_account::InvitationAddresses parsed = qmt_account::ParseInvitationAddresses(m_emails, maximum);
    if (parsed.stringId != 0) {
        // The arguments depend on the error: the bad address itself, or for 6753 the limit
        // followed by the count found, such as 100 and 103. An empty input has none.
        QStringList arguments;
        if (!parsed.invalid.empty())
            arguments << ToQString(parsed.invalid);
        else if (parsed.stringId == 6753)
            arguments << QString::number(maximum) << QString::number(parsed.addresses.size());
        MessageBox(parsed.stringId, MessageIcon::Error, MessageButtons::Ok, arguments);
        if (QWidget* edit = GetDlgItem(1205))
            edit->setFocus();
        return;
    }
    const std::u16string body = qmt_account::BuildInvitationBody(
        parsed.addresses, m_rights, m_note, m_sendInvitation != 0, AdminIfOffered(*this, m_admin));
    qmt_rest::CollaboratorList added;
    int result = 5;
    if (m_rest != nullptr && m_schedule != nullptr) {
        qmt_rest::CWaitCursor wait;
        result = m_rest->AddCollaborators(m_schedule->GetApiId(), body, added);
    }
    // A true return means the shared handling has dealt with the result, so nothing below may run.
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true))
        return;
    if (result == 4) {
        // The service invites nobody when one of the addresses is taken.
        MessageBox(AlreadyInvitedStringId, MessageIcon::Error);
        if (QWidget* edit = GetDlgItem(1205))
            edit->setFocus();
        return;
    }
    if (result != 0)
        return;
    // The e-mail choice is stored only after the service accepted the invitation, so a cancelled
    // or refused attempt leaves the setting as it was. The rights and the note are not written
    // back.
    if (m_settings != nullptr)
        m_settings->SetBool("AddCollaboratorsDlgSendInvitationEmail", m_sendInvitation != 0);
    // The pointers move from the local list to m_added. Clearing the list straight away leaves one
    // holder, whose destructor releases them unless the caller empties the vector first.
    m_added.insert(m_added.end(), added.items.begin(), added.items.end());
    added.items.clear();
    EndDialog(IDOK);
}

// ---- one collaborator

namespace {
constexpr int CollaboratorTemplateId = 30943;
}

CCollaboratorDlg::CCollaboratorDlg(qmt_rest::CRestAPI* rest, qmt_rest_api::IApiSchedule* schedule,
                                   qmt_rest_api::IApiScheduleCollaborator* collaborator, QWidget* parent)
    : CDialog(CollaboratorTemplateId, parent), m_rest(rest), m_schedule(schedule), m_collaborator(collaborator)
{
}

// The pointer is null when no record came back or when the caller took it over.
CCollaboratorDlg::~CCollaboratorDlg()
{
    if (m_updated != nullptr)
        m_updated->Release();
}

void CCollaboratorDlg::DoDataExchange(CDataExchange& dx)
{
    // These three are only shown, never read back, so the members keep what the caller put in
    // them. The flag and the note below go both ways.
    if (!dx.IsSaving()) {
        DDX_Text(dx, 1042, m_email);
        DDX_Text(dx, 1028, m_name);
        DDX_Text(dx, 1448, m_status);
    }
    DDX_Check(dx, 1467, m_admin);
    DDX_Text(dx, 1204, m_note);
    DDV_MaxChars(dx, 1204, kNoteMaxChars);
}

bool CCollaboratorDlg::OnInitDialog()
{
    UpdateData(false);
    // On the owner's own record the admin box is disabled even for the owner, so a change to that
    // record sends the note alone.
    const bool ownerRecord = m_schedule != nullptr && m_collaborator != nullptr && m_schedule->IsOwner(m_collaborator);
    if (QWidget* admin = GetDlgItem(1467))
        admin->setEnabled(UserOwnsSchedule(m_rest, m_schedule) && !ownerRecord);
    // A collaborator with no user behind it has no name to show, so the name field 1028 and
    // control 1450 are hidden and the dialog shrinks to fit.
    if (m_collaborator != nullptr && !m_collaborator->HasUser()) {
        for (int id : {1450, 1028})
            if (QWidget* control = GetDlgItem(id))
                control->hide();
        adjustSize();
    }
    return true;
}

void CCollaboratorDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    const std::u16string body = qmt_account::BuildCollaboratorChangeBody(AdminIfOffered(*this, m_admin), m_note);
    // The dialog can stay open after a request, so OK may be pressed again. A record left by the
    // earlier attempt is released first, because the call below writes its answer into the same
    // pointer.
    if (m_updated != nullptr) {
        m_updated->Release();
        m_updated = nullptr;
    }
    int result = 5;
    if (m_rest != nullptr && m_schedule != nullptr && m_collaborator != nullptr) {
        qmt_rest::CWaitCursor wait;
        result = m_rest->UpdateCollaborator(m_schedule->GetApiId(), m_collaborator->GetID(), body, &m_updated);
    }
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true))
        return;
    if (result == 0 && m_updated != nullptr) {
        EndDialog(IDOK);
        return;
    }
    // Refused (or answered without the record): nothing changes here.
    if (result == 4 || result == 0)
        MessageBox(ChangeRefusedStringId, MessageIcon::Error);
}
