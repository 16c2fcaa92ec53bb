/*
 * Asks for the password before a schedule is deleted, left or transferred, or the account is
 * deleted, and then sends the request. The base class holds the password and the client, and its
 * ConfirmAndSend runs the common steps; three dialogs add only their texts and a callback that
 * sends. The transfer dialog runs its own sequence, because it also checks an e-mail address and
 * shows two service errors itself through a hook.
 */
#include "PasswordConfirmationDlgs.h"

#include "AccountControls.h"

#include <DialogHelpers.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QtText.h>
#include <Questions.h>
#include <RequestWait.h>
#include <RestAPI.h>
#include <SharedHelpers.h>
#include <StringToolkit.h>
#include <algorithm>
#include <qmt_rest_api.h>

using namespace qmt_platform;

namespace {

constexpr int DeleteScheduleQuestionStringId = 11210;
constexpr int DeleteSchedulePasswordStringId = 11220;
constexpr int LeaveScheduleQuestionStringId = 11300;
constexpr int LeaveSchedulePasswordStringId = 11301;
constexpr int DeleteAccountQuestionStringId = 11810;
constexpr int DeleteAccountPasswordStringId = 11820;
constexpr int TransferQuestionStringId = 6900;
constexpr int TransferEmailEmptyStringId = 6910;
constexpr int TransferEmailInvalidStringId = 6911;
constexpr int TransferPasswordEmptyStringId = 6912;
constexpr int TransferEmailBlockedStringId = 6913;
constexpr int TransferUnknownUserStringId = 6914;
constexpr int TransferredToSelfStringId = 6920;
constexpr int TransferredStringId = 6921;

constexpr int kPasswordEditId = 1017;
constexpr int kEmailEditId = 1095;

} // namespace

// ---- base

CPasswordConfirmationBaseDlg::CPasswordConfirmationBaseDlg(int templateId, qmt_rest::CRestAPI* rest,
                                                           QWidget* parent)
    : CDialog(templateId, parent), m_rest(rest)
{
}

// m_password still exists in this body. Its own destructor would free the memory without having to
// clear the characters.
CPasswordConfirmationBaseDlg::~CPasswordConfirmationBaseDlg()
{
    qmt_account::WipeSecret(m_password);
}

void CPasswordConfirmationBaseDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, kPasswordEditId, m_password);
}

bool CPasswordConfirmationBaseDlg::OnInitDialog()
{
    UpdateData(false);
    qmt_account::SetUpPasswordField(*this, kPasswordEditId, 1429);
    return true;
}

// Returns a copy, which stays valid when the client replaces its record. Empty means no client or
// no open schedule.
std::u16string CPasswordConfirmationBaseDlg::OpenScheduleApiId() const
{
    qmt_rest_api::IApiSchedule* open = m_rest ? m_rest->GetOpenSchedule() : nullptr;
    return open ? std::u16string(open->GetApiId()) : std::u16string();
}

QString CPasswordConfirmationBaseDlg::OpenScheduleName() const
{
    qmt_rest_api::IApiSchedule* open = m_rest ? m_rest->GetOpenSchedule() : nullptr;
    return open ? ToQString(std::u16string_view(open->GetName())) : QString();
}

// The order is password, question, request, so nobody is asked to confirm what cannot be sent. The
// callback runs only when there is a client, so it may use m_rest untested; it returns the result
// of the request, with 0 for success.
void CPasswordConfirmationBaseDlg::ConfirmAndSend(int emptyPasswordStringId, int questionStringId,
                                                  const QStringList& arguments,
                                                  const std::function<int()>& request)
{
    if (!UpdateData(true))
        return;
    if (m_password.empty()) {
        MessageBox(emptyPasswordStringId, MessageIcon::Error);
        if (QWidget* edit = GetDlgItem(kPasswordEditId))
            edit->setFocus();
        return;
    }
    if (!AskQuestion(questionStringId, this, arguments))
        return;
    // Stays 5 without a client, which counts as a failure below.
    int result = 5;
    if (m_rest != nullptr) {
        qmt_rest::CWaitCursor wait;
        result = request();
    }
    // The helper sees the result first; IDOK follows only when it did not end the dialog and the
    // result is 0.
    if (!qmt_controls::EndDialogOnRequestResult(*this, result, true) && result == 0) {
        EndDialog(IDOK);
        return;
    }
    // An end code other than 0 means the dialog is closing. Only an open one puts the focus back
    // on the password for another try.
    if (GetEndCode() == 0)
        if (QWidget* edit = GetDlgItem(kPasswordEditId))
            edit->setFocus();
}

// ---- the three deleting dialogs

namespace {
constexpr int DeleteScheduleTemplateId = 30939;
}

CDeleteScheduleDlg::CDeleteScheduleDlg(qmt_rest::CRestAPI* rest, QWidget* parent)
    : CPasswordConfirmationBaseDlg(DeleteScheduleTemplateId, rest, parent)
{
}

void CDeleteScheduleDlg::OnOK()
{
    ConfirmAndSend(DeleteSchedulePasswordStringId, DeleteScheduleQuestionStringId, {OpenScheduleName()}, [this] {
        // Read when the request is sent, after the question was answered. With no schedule open
        // the answer is 5 and nothing goes out.
        const std::u16string apiId = OpenScheduleApiId();
        return apiId.empty() ? 5 : m_rest->DeleteSchedule(apiId.c_str(), m_password.c_str());
    });
}

namespace {
constexpr int LeaveScheduleTemplateId = 30940;
}

CDeleteScheduleCollaborationDlg::CDeleteScheduleCollaborationDlg(qmt_rest::CRestAPI* rest, QWidget* parent)
    : CPasswordConfirmationBaseDlg(LeaveScheduleTemplateId, rest, parent)
{
}

void CDeleteScheduleCollaborationDlg::OnOK()
{
    // Leaving means deleting the user's own collaborator record, with the same client call the
    // collaborators dialog uses for others; there the last argument is empty, here it is the
    // password.
    ConfirmAndSend(LeaveSchedulePasswordStringId, LeaveScheduleQuestionStringId, {OpenScheduleName()}, [this] {
        qmt_rest_api::IApiSchedule* open = m_rest->GetOpenSchedule();
        qmt_rest_api::IApiScheduleCollaborator* own = open ? open->GetCollaborator() : nullptr;
        if (own == nullptr) {
            // Nothing to leave: the user holds no collaborator record in it.
            CDialog::Log(QStringLiteral("Leaving the schedule refused: no collaborator record of the user"));
            return 5;
        }
        return m_rest->DeleteCollaborator(open->GetApiId(), own->GetID(), m_password.c_str());
    });
}

namespace {
constexpr int DeleteUserTemplateId = 30949;
}

CDeleteUserDlg::CDeleteUserDlg(qmt_rest::CRestAPI* rest, QWidget* parent)
    : CPasswordConfirmationBaseDlg(DeleteUserTemplateId, rest, parent)
{
}

void CDeleteUserDlg::OnOK()
{
    // Needs no open schedule, and its question takes no arguments.
    ConfirmAndSend(DeleteAccountPasswordStringId, DeleteAccountQuestionStringId, {},
                   [this] { return m_rest->DeleteUser(m_password.c_str()); });
}

// ---- transfer of ownership

namespace {
constexpr int TransferTemplateId = 30945;
}

CTransferScheduleOwnershipDlg::CTransferScheduleOwnershipDlg(qmt_rest::CRestAPI* rest, QWidget* parent)
    : CPasswordConfirmationBaseDlg(TransferTemplateId, rest, parent)
{
}

void CTransferScheduleOwnershipDlg::DoDataExchange(CDataExchange& dx)
{
    // Moves the password. Without this call m_password would stay empty and OnOK would stop at its
    // password check.
    CPasswordConfirmationBaseDlg::DoDataExchange(dx);
    DDX_Text(dx, kEmailEditId, m_email);
    DDX_Check(dx, 1466, m_keepOwner);
}

bool CTransferScheduleOwnershipDlg::OnInitDialog()
{
    // Has to come before the base call, whose UpdateData(false) writes the flag into the check
    // box.
    if (!m_offerKeepOwner)
        m_keepOwner = 0;
    CPasswordConfirmationBaseDlg::OnInitDialog();
    if (!m_offerKeepOwner)
        for (int id : {1461, 1466})
            if (QWidget* control = GetDlgItem(id))
                control->hide();
    return true;
}

// Called through the hook that OnOK sets, with the dialog's pointer as context. True tells that
// the error was shown here; false leaves every other code, and a null dialog, to the caller.
bool CTransferScheduleOwnershipDlg::OnTransferError(const CRequestError* error, std::uint64_t context)
{
    auto* dialog = reinterpret_cast<CTransferScheduleOwnershipDlg*>(std::uintptr_t(context));
    const std::u16string code = qmt_account::ServiceErrorCode(error);
    int stringId = 0;
    if (code == u"referenced_resource_not_found")
        stringId = TransferUnknownUserStringId;
    else if (code == u"email_address_blocked")
        stringId = TransferEmailBlockedStringId;
    if (stringId == 0 || dialog == nullptr)
        return false;
    dialog->MessageBox(stringId, MessageIcon::Error);
    if (QWidget* edit = dialog->GetDlgItem(kEmailEditId))
        edit->setFocus();
    return true;
}

void CTransferScheduleOwnershipDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // UpdateData(true) has just read the check box, even a hidden one, so the flag is forced to 0
    // again when the choice is not offered.
    if (!m_offerKeepOwner)
        m_keepOwner = 0;
    stk::TrimString(m_email, m_email);
    const auto focus = [this](int id) {
        if (QWidget* control = GetDlgItem(id))
            control->setFocus();
    };
    if (m_email.empty() || !qmt_toolkit::IsValidEmailAddress(m_email)) {
        MessageBox(m_email.empty() ? TransferEmailEmptyStringId : TransferEmailInvalidStringId, MessageIcon::Error);
        focus(kEmailEditId);
        return;
    }
    if (m_password.empty()) {
        MessageBox(TransferPasswordEmptyStringId, MessageIcon::Error);
        focus(kPasswordEditId);
        return;
    }
    qmt_rest_api::IApiUser* user = m_rest ? m_rest->GetUser() : nullptr;
    const bool toSelf = user != nullptr && m_email == user->GetEmail();
    if (!toSelf && !AskQuestion(TransferQuestionStringId, this, {OpenScheduleName()}))
        return;
    int result = 5;
    const std::u16string apiId = OpenScheduleApiId();
    if (m_rest != nullptr && !apiId.empty()) {
        // Lives only in this block, so the pointer to this dialog is not held by the hook beyond
        // the one request.
        qmt_account::CScopedRequestErrorHook hook(*m_rest, &OnTransferError, this);
        qmt_rest::CWaitCursor wait;
        result = m_rest->TransferSchedule(apiId.c_str(), m_email.c_str(), m_password.c_str(), m_keepOwner != 0);
    }
    // Only 0 reaches the success message. When nothing was sent the result is still 5, and the
    // method returns here.
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true) || result != 0)
        return;
    MessageBox(toSelf ? TransferredToSelfStringId : TransferredStringId, MessageIcon::Information);
    EndDialog(IDOK);
}
