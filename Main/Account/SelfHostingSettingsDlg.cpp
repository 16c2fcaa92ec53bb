/*
 * Moves a server's connection details between m_server and the controls, and either accepts them
 * or has the service try them. OK and the test button both go through CheckInput, so neither acts
 * on values that were not read and checked first. The test leaves the dialog open unless the
 * result of the request itself ends it. The caller fills m_server before DoModal, because
 * OnInitDialog loads the controls from it.
 */
#include "SelfHostingSettingsDlg.h"

#include "AccountControls.h"

#include <DialogHelpers.h>
#include <QLineEdit>
#include <QStringList>
#include <QtText.h>
#include <RequestWait.h>
#include <RestAPI.h>
#include <StringToolkit.h>
#include <algorithm>
#include <vector>

using namespace qmt_platform;

namespace {

constexpr int SelfHostingTemplateId = 30942;
constexpr int ConnectionFailedStringId = 11510;
constexpr int ConnectionGrantsStringId = 11511;
constexpr int kDescriptionMaxChars = 1000;

} // namespace

CSelfHostingSettingsDlg::CSelfHostingSettingsDlg(qmt_rest::CRestAPI* rest, std::u16string scheduleApiId,
                                                 bool passwordStored, QWidget* parent)
    : CDialog(SelfHostingTemplateId, parent), m_rest(rest), m_scheduleApiId(std::move(scheduleApiId)),
      m_passwordStored(passwordStored)
{
    OnCommand(1442, BN_CLICKED, [this] { OnTestConnection(); });
}

CSelfHostingSettingsDlg::~CSelfHostingSettingsDlg()
{
    // A caller that needs the password after IDOK must take it from m_server before the dialog is
    // destroyed.
    qmt_account::WipeSecret(m_server.password);
}

void CSelfHostingSettingsDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, 1443, m_server.name);
    // The schema name is for display: it is skipped when saving, so the text of control 1444 does
    // not flow back into m_server, and an empty name leaves the control untouched.
    if (!m_server.schemaName.empty() && !dx.IsSaving())
        DDX_Text(dx, 1444, m_server.schemaName);
    DDX_Text(dx, 1445, m_server.address);
    if (auto* port = Control<QLineEdit>(1446)) {
        if (dx.IsSaving()) {
            // The edit shows what is kept: a blank edit 3306, a number
            // clamped into 1 to 65535.
            m_server.port = qmt_account::PortFromText(FromQString(port->text()));
            port->setText(QString::number(m_server.port));
        } else {
            port->setText(QString::number(m_server.port));
        }
    }
    DDX_Text(dx, 1448, m_server.userName);
    DDX_Text(dx, 1017, m_server.password);
    qmt_account::DDX_LimitedText(dx, 1016, m_server.description);
}

bool CSelfHostingSettingsDlg::OnInitDialog()
{
    // Has to come before UpdateData(false), which puts the converted text into the edit.
    m_server.description = qmt_account::ToEditLines(m_server.description);
    UpdateData(false);
    qmt_account::SetUpPasswordField(*this, 1017, 1429);
    qmt_account::LimitTypedLength(*this, 1016, kDescriptionMaxChars);
    return true;
}

bool CSelfHostingSettingsDlg::CheckInput()
{
    if (!UpdateData(true))
        return false;
    // The password is taken as typed: blanks may belong to it.
    stk::TrimString(m_server.name, m_server.name);
    // Trimming changes m_server but not the controls, which keep the text as typed while the
    // dialog stays open.
    stk::TrimString(m_server.address, m_server.address);
    stk::TrimString(m_server.userName, m_server.userName);
    stk::TrimString(m_server.description, m_server.description);
    // Runs after the trimming, so an address of blanks alone is examined as an empty one.
    const qmt_account::InputProblem problem = qmt_account::CheckServerInput(m_server, m_passwordStored);
    if (!problem)
        return true;
    MessageBox(problem.stringId, MessageIcon::Error);
    if (QWidget* control = GetDlgItem(problem.controlId); control != nullptr && control->isEnabled())
        control->setFocus();
    return false;
}

void CSelfHostingSettingsDlg::OnOK()
{
    if (CheckInput())
        EndDialog(IDOK);
}

void CSelfHostingSettingsDlg::OnTestConnection()
{
    if (!CheckInput())
        return;
    std::u16string connectionError;
    std::vector<std::u16string> grants;
    // Without a service object the result stays non-zero, so the method returns below before it
    // could report any grants.
    int result = 5;
    if (m_rest != nullptr) {
        qmt_rest::CWaitCursor wait;
        result = m_rest->TestSelfHostedConnection(m_server.address, m_server.port, m_server.userName,
                                                  m_server.password, connectionError, grants,
                                                  m_scheduleApiId);
    }
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true) || result != 0)
        return;
    // Result 0 means that the request itself went through. Whether the database server could be
    // reached is told apart from it, by connectionError, and the grants count only when that text
    // is empty.
    if (!connectionError.empty()) {
        MessageBox(ConnectionFailedStringId, MessageIcon::Error, MessageButtons::Ok,
                   {ToQString(connectionError)});
        return;
    }
    QStringList lines;
    for (const std::u16string& grant : grants)
        lines << ToQString(grant);
    MessageBox(ConnectionGrantsStringId, MessageIcon::Information, MessageButtons::Ok, {lines.join('\n')});
}
