/*
 * Runs the dialog that creates a schedule or edits one, from the controls to the request.
 * DoDataExchange carries values between the controls and m_settings in both directions:
 * OnInitDialog uses it to fill the controls, OnOK to read them back before it checks the input,
 * builds the body and sends it. The self-hosted server has no edits of its own here; its details
 * sit in m_settings.server and are edited in a nested dialog. A request that fails without ending
 * the dialog leaves the input in place for another try.
 */
#include "ScheduleDlg.h"

#include "AccountControls.h"
#include "SelfHostingSettingsDlg.h"

#include <DialogHelpers.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <Questions.h>
#include <RequestWait.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <StringToolkit.h>
#include <algorithm>
#include <qmt_rest_api.h>

using namespace qmt_platform;

namespace {

constexpr int ScheduleTemplateId = 30941;
constexpr int CreateScheduleTitleStringId = 11400;
constexpr int EditScheduleTitleStringId = 11401;
constexpr int ScheduleNameTakenStringId = 11430;
constexpr int DeactivateOpenScheduleStringId = 11440;
constexpr int CreatedNotActiveStringId = 11460;
constexpr int OpenCreatedScheduleStringId = 11461;
// The user interface's language code.
constexpr int LanguageCodeStringId = 100;
constexpr int kNameMaxChars = 200;
constexpr int kDescriptionMaxChars = 1000;

} // namespace

CScheduleDlg::CScheduleDlg(qmt_rest::CRestAPI* rest, std::u16string scheduleApiId, QWidget* parent)
    : CDialog(ScheduleTemplateId, parent), m_rest(rest), m_scheduleApiId(std::move(scheduleApiId))
{
    // The box switches the settings button on and off; OnInitDialog calls the same handler once to
    // set the first state.
    OnCommand(1437, BN_CLICKED, [this] { OnSelfHostedClicked(); });
    OnCommand(1438, BN_CLICKED, [this] { OnSelfHostingSettings(); });
}

CScheduleDlg::~CScheduleDlg()
{
    // Wiped here and not after the request: when the service refuses, the dialog stays open and
    // the next OK has to send the same password again.
    qmt_account::WipeSecret(m_settings.server.password);
}

void CScheduleDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, 1041, m_settings.name);
    DDX_Check(dx, 1432, m_settings.changeLog);
    DDX_Check(dx, 1437, m_settings.selfHosted);
    DDX_Check(dx, 1436, m_settings.sampleData);
    DDX_Check(dx, 1431, m_settings.notActive);
    qmt_account::DDX_LimitedText(dx, 1016, m_settings.description);
}

bool CScheduleDlg::OnInitDialog()
{
    setWindowTitle(LoadResString(IsEditMode() ? EditScheduleTitleStringId : CreateScheduleTitleStringId));
    // Lets CheckScheduleInput accept an empty password. In create mode this stays false, so
    // ticking the box makes a password compulsory.
    m_passwordStored = IsEditMode() && m_settings.selfHosted;
    // The description is loaded whole; the limit applies to what is typed.
    m_settings.description = qmt_account::ToEditLines(m_settings.description);
    m_settings.server.description = qmt_account::ToEditLines(m_settings.server.description);
    if (auto* name = Control<QLineEdit>(1041))
        name->setMaxLength(kNameMaxChars);
    // Copies m_settings into the controls, so the line ends have to be converted before it, and
    // OnSelfHostedClicked can read the box only after it.
    UpdateData(false);
    qmt_account::LimitTypedLength(*this, 1016, kDescriptionMaxChars);
    if (IsEditMode())
        ArrangeForEdit();
    OnSelfHostedClicked();
    return true;
}

// Takes away what an existing schedule cannot change. Sample data goes because BuildScheduleBody
// sends it for new schedules only.
void CScheduleDlg::ArrangeForEdit()
{
    if (QWidget* sample = GetDlgItem(1436))
        sample->hide();
    if (m_settings.selfHosted) {
        // A self-hosted schedule cannot be switched back.
        if (QWidget* box = GetDlgItem(1437))
            box->setEnabled(false);
    } else {
        // A schedule that is not self-hosted cannot become so by editing, so both the box and its
        // settings button go.
        for (int id : {1437, 1438})
            if (QWidget* control = GetDlgItem(id))
                control->hide();
    }
    adjustSize();
}

void CScheduleDlg::OnSelfHostedClicked()
{
    auto* box = Control<QCheckBox>(1437);
    if (QWidget* button = GetDlgItem(1438))
        button->setEnabled(box != nullptr && box->isChecked());
}

void CScheduleDlg::OnSelfHostingSettings()
{
    UpdateData(true);
    CSelfHostingSettingsDlg settings(m_rest, m_scheduleApiId, m_passwordStored, this);
    settings.m_server = m_settings.server;
    const int endCode = settings.DoModal();
    if (endCode == IDOK) {
        // The schema name is assigned by the service, so the one already held survives whatever
        // the nested dialog hands back.
        const std::u16string schema = m_settings.server.schemaName;
        m_settings.server = settings.m_server;
        m_settings.server.schemaName = schema;
    } else if (endCode >= 1001 && endCode <= 1003) {
        // A request of the nested dialog lost the login or the schedule; this dialog ends with the
        // same code so that its own caller learns of it.
        EndDialog(endCode);
    }
}

// Creates without an api id, otherwise updates, using the separate call for the open schedule when
// that is the one edited. Answers the request's result, or 5 without a client, which OnOK treats
// as a failure.
int CScheduleDlg::SendRequest(const std::u16string& body)
{
    if (m_rest == nullptr)
        return 5;
    qmt_rest::CWaitCursor wait;
    if (!IsEditMode()) {
        qmt_rest_api::IApiSchedule* created = nullptr;
        const int result = m_rest->CreateSchedule(body, &created);
        if (result == 0 && created != nullptr)
            m_createdApiId = created->GetApiId();
        // The record is released whatever the result was, and only after its api id has been
        // copied.
        if (created != nullptr)
            created->Release();
        return result;
    }
    qmt_rest_api::IApiSchedule* open = m_rest->GetOpenSchedule();
    if (open != nullptr && m_scheduleApiId == open->GetApiId())
        return m_rest->UpdateOpenSchedule(body.c_str());
    return m_rest->UpdateSchedule(m_scheduleApiId.c_str(), body.c_str());
}

void CScheduleDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // Trimming comes before the check, so that a name of blanks only counts as empty.
    stk::TrimString(m_settings.name, m_settings.name);
    stk::TrimString(m_settings.description, m_settings.description);
    if (const qmt_account::InputProblem problem = qmt_account::CheckScheduleInput(m_settings, m_passwordStored)) {
        MessageBox(problem.stringId, MessageIcon::Error);
        if (QWidget* control = GetDlgItem(problem.controlId))
            control->setFocus();
        return;
    }
    qmt_rest_api::IApiSchedule* open = m_rest ? m_rest->GetOpenSchedule() : nullptr;
    // Asks only when saving would deactivate the schedule that is open right now. Answering No
    // sends nothing and keeps the dialog open.
    if (IsEditMode() && open != nullptr && m_scheduleApiId == open->GetApiId() && open->IsActive() &&
        m_settings.notActive && !AskQuestion(DeactivateOpenScheduleStringId, this))
        return;
    // A negative id means "create" to BuildScheduleBody. An edited schedule whose m_scheduleId was
    // left at -1 is therefore passed as 0, which keeps the update form.
    std::u16string body =
        qmt_account::BuildScheduleBody(m_settings, IsEditMode() ? std::max(m_scheduleId, 0) : -1,
                                       ResString(LanguageCodeStringId));
    const int result = SendRequest(body);
    // The body can carry the password, so it is wiped before any of the returns and message boxes
    // below.
    qmt_account::WipeSecret(body);
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true))
        return;
    if (result == 4) {
        MessageBox(ScheduleNameTakenStringId, MessageIcon::Error);
        if (QWidget* name = GetDlgItem(1041))
            name->setFocus();
        return;
    }
    if (result != 0)
        return;
    if (!IsEditMode()) {
        // An inactive new schedule is not offered for opening. For an active one the answer is
        // only stored; nothing is opened here.
        if (m_settings.notActive)
            MessageBox(CreatedNotActiveStringId, MessageIcon::Information);
        else
            m_openCreatedSchedule = AskQuestion(OpenCreatedScheduleStringId, this);
    }
    EndDialog(IDOK);
}
