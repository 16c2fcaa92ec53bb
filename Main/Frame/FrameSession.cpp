// The main frame's session flow: the start-up login, opening, reopening and
// choosing schedules, logging in again, the reactions to request results and
// dialog end codes, and what follows the first opening of a schedule.

#include "FrameHelpers.h"
#include "MainFrame.h"

#include <AutoImport.h>
#include <CommandLineInfoEx.h>
#include <GroupDisplay.h>
#include <LoginDlg.h>
#include <MessageBox.h>
#include <MessageLogger.h>
#include <QTimer>
#include <QtText.h>
#include <Questions.h>
#include <ReportCreation.h>
#include <RequestWait.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <RestoreBackupDlg.h>
#include <SchedulesDlg.h>
#include <SelectionState.h>
#include <UnattendedMessageBox.h>
#include <qmt_app_api_host.h>
#include <qmt_data.h>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

using namespace qmt_platform;
using namespace qmt_frame;

namespace {

constexpr int NotLoggedInStringId = 760;
constexpr int NoSchedulesStringId = 6820;
constexpr int RetryTokenStringId = 750;
constexpr int PurgeScheduleQuestionStringId = 780;
constexpr int ScheduleWasPurgedStringId = 781;
constexpr int NoAutoImportStringId = 3110;
constexpr int NoNamedScheduleStringId = 3112;
// An automatic run shows neither the login dialog nor the schedule list.
constexpr int NoUnattendedLoginStringId = 3114;
constexpr int NoUnattendedScheduleListStringId = 3115;

} // namespace

// ---- login and schedules

StartupLoginInput CMainFrame::CommandLineLogin() const
{
    const CCommandLineInfoEx& line = *m_services.commandLine;
    StartupLoginInput input;
    input.noLoginSwitch = line.m_noLogin;
    input.userSwitch = line.m_user;
    input.passwordSwitch = line.m_password;
    input.tokenSwitch = line.m_token;
    input.rememberSwitch = line.m_rememberMe;
    return input;
}

StartupLoginServices CMainFrame::LoginRequests()
{
    StartupLoginServices services;
    services.loginWithToken = [this](const std::u16string& token) {
        qmt_rest::CWaitCursor wait;
        return m_rest->LoginWithToken(token.c_str());
    };
    services.login = [this](const std::u16string& email, const std::u16string& password, bool remember) {
        qmt_rest::CWaitCursor wait;
        return m_rest->Login(email.c_str(), password.c_str(), remember);
    };
    services.decrypt = [this](const std::u16string& sealed) {
        std::u16string token;
        if (!m_rest->DecryptProtectedString(sealed, token))
            return std::u16string();
        return token;
    };
    return services;
}

void CMainFrame::StartupLogin()
{
    if (m_rest == nullptr || m_settings == nullptr)
        return;
    StartupLoginInput input = CommandLineLogin();
    const Qt::KeyboardModifiers modifiers = keyboardModifiers();
    input.shiftAndCtrlDown = (modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier);
    StartupLoginServices services = LoginRequests();
    services.askRetryToken = [this] {
        return AskQuestion(RetryTokenStringId, this);
    };
    services.showDialog = [this](const std::u16string& email, int remember) {
        // Nobody is there to type a password: the run goes on without a
        // login, and says why.
        if (IsUnattendedRun()) {
            MessageBoxById(NoUnattendedLoginStringId, MessageIcon::Error, MessageButtons::Ok, this);
            return;
        }
        CLoginDlg dialog(m_rest, m_settings, email, remember, this);
        dialog.DoModal();
    };
    RunStartupLogin(input, *m_settings, services);
    UpdateTitle();
    UpdateCommandStates();
}

void CMainFrame::OpenScheduleOnStartup()
{
    if (m_rest == nullptr)
        return;
    StartupScheduleInput input;
    qmt_rest_api::IApiUser* user = m_rest->GetUser();
    input.loggedIn = user != nullptr;
    input.userId = user ? user->GetID() : -1;
    input.noScheduleSwitch = m_services.commandLine->m_noSchedule;
    input.shiftDown = (keyboardModifiers() & Qt::ShiftModifier) != 0;
    input.scheduleSwitch = m_services.commandLine->m_scheduleId;
    const StartupScheduleChoice choice = ChooseStartupSchedule(input, m_settings);
    if (!choice.proceeds)
        return;
    m_startupScheduleId = choice.namedId;
    if (!choice.apiId.empty() && OpenSchedule(choice.apiId) != 0 && choice.apiId == m_startupScheduleId)
        m_startupScheduleFailed = true;
    if (!m_rest->IsScheduleOpen())
        SelectSchedule({});
}

int CMainFrame::OpenSchedule(const std::u16string& apiId)
{
    if (apiId.empty())
        return 5;
    if (m_rest == nullptr || m_rest->GetLogin() == nullptr)
        return 1;
    if (Flag(m_settings, "OpenSchedulePreloadInformation", true)) {
        qmt_rest_api::IApiSchedule* record = nullptr;
        int result;
        {
            qmt_rest::CWaitCursor wait;
            result = m_rest->GetSchedule(apiId.c_str(), false, true, false, &record);
        }
        switch (StepAfterScheduleRecord(result)) {
        case ScheduleRecordStep::Load:
            break;
        case ScheduleRecordStep::Relogin:
            if (record != nullptr)
                record->Release();
            Relogin();
            return result;
        case ScheduleRecordStep::Reopen:
            if (record != nullptr)
                record->Release();
            ReopenSchedule();
            return result;
        case ScheduleRecordStep::Stop:
            if (record != nullptr)
                record->Release();
            return result;
        }
        std::u16string name = record && record->GetName() ? record->GetName() : u"";
        const std::int32_t count = record ? record->GetRecordCount() : -1;
        if (record != nullptr)
            record->Release();
        return m_rest->OpenScheduleData(apiId, name, count);
    }
    return m_rest->OpenScheduleData(apiId, u"", -1);
}

void CMainFrame::OnRestoreBackup()
{
    CRestoreBackupDlg dialog(m_settings, m_rest, this);
    const int endCode = dialog.DoModal();
    // The views show the restored data only once the schedule is read again.
    if (!OnDataDialogResult(endCode) && endCode == IDOK)
        ReopenSchedule();
}

void CMainFrame::OnPurgeSchedule()
{
    if (m_rest == nullptr || !m_rest->IsScheduleOpen())
        return;
    if (!AskQuestion(PurgeScheduleQuestionStringId, this))
        return;
    const std::u16string apiId = ScheduleApiId(m_rest);
    int result;
    {
        qmt_rest::CWaitCursor wait;
        result = m_rest->PurgeSchedule(apiId.c_str());
    }
    OnRequestResult(result);
    if (result != 0)
        return;
    MessageBoxById(ScheduleWasPurgedStringId, MessageIcon::Information, MessageButtons::Ok, this);
    ReopenSchedule();
}

int CMainFrame::ReopenSchedule()
{
    if (m_rest == nullptr || !m_rest->IsScheduleOpen())
        return 5;
    const std::u16string apiId = ScheduleApiId(m_rest);
    m_rest->CloseSchedule();
    return OpenSchedule(apiId);
}

void CMainFrame::SelectSchedule(const std::u16string& preselect)
{
    if (IsUnattendedRun()) {
        // Nobody is there to choose from the list (or to log in first).
        MessageBoxById(NoUnattendedScheduleListStringId, MessageIcon::Error, MessageButtons::Ok, this);
        return;
    }
    if (m_rest == nullptr || !m_rest->IsLoggedIn()) {
        MessageBoxById(NotLoggedInStringId, MessageIcon::Error, MessageButtons::Ok, this);
        OnLogin();
        return;
    }
    std::u16string selected = preselect;
    for (;;) {
        qmt_rest::ApiObjectList list;
        int result;
        {
            qmt_rest::CWaitCursor wait;
            result = m_rest->GetSchedules(list, false, false);
        }
        if (OnRequestResult(result))
            return;
        if (list.items.empty()) {
            MessageBoxById(NoSchedulesStringId, MessageIcon::Information, MessageButtons::Ok, this);
            return;
        }
        CSchedulesDlg dialog(m_rest, m_settings, list.items, this);
        dialog.m_selectedApiId = selected.empty() ? ScheduleApiId(m_rest) : selected;
        const int endCode = dialog.DoModal();
        if (OnDataDialogResult(endCode) || endCode != IDOK)
            return;
        selected = dialog.m_selectedApiId;
        if (OpenSchedule(selected) == 0)
            return;
        // A schedule that cannot be opened brings the list back with it
        // preselected.
    }
}

void CMainFrame::Relogin()
{
    const std::u16string apiId = ScheduleApiId(m_rest);
    bool loggedIn = false;
    if (IsUnattendedRun()) {
        // Nobody is there to answer the login dialog: the login that
        // start-up was given is tried again as start-up tried it (the
        // token, or the e-mail and password of the command line or the
        // configuration), without the dialog and without a question.
        loggedIn = m_rest != nullptr && m_settings != nullptr &&
                   !RunStartupLogin(CommandLineLogin(), *m_settings, LoginRequests()).has_value();
        if (loggedIn)
            m_services.messageLog->Log(u"Logged in again with the login given at start-up.");
        else
            MessageBoxById(NoUnattendedLoginStringId, MessageIcon::Error, MessageButtons::Ok, this);
        UpdateTitle();
        UpdateCommandStates();
    } else {
        qmt_rest_api::IApiUser* user = m_rest ? m_rest->GetUser() : nullptr;
        const std::u16string email = user && user->GetEmail() ? user->GetEmail() : u"";
        CLoginDlg dialog(m_rest, m_settings, email, -1, this);
        loggedIn = dialog.DoModal() == IDOK;
    }
    if (loggedIn && !apiId.empty())
        OpenSchedule(apiId);
}

void CMainFrame::OnLogin()
{
    CLoginDlg dialog(m_rest, m_settings, {}, -1, this);
    if (dialog.DoModal() == IDOK)
        SelectSchedule({});
}

void CMainFrame::OnLogout()
{
    if (m_rest != nullptr)
        m_rest->Logout();
    UpdateTitle();
    UpdateCommandStates();
}

bool CMainFrame::OnRequestResult(int result)
{
    return React(ReactToRequest(result));
}

bool CMainFrame::OnDataDialogResult(int endCode)
{
    return React(ReactToDialogEnd(endCode));
}

bool CMainFrame::React(const RequestResultAnswer& answer)
{
    switch (answer.reaction) {
    case ResultReaction::Relogin:
        Relogin();
        break;
    case ResultReaction::SelectSchedule:
        SelectSchedule({});
        break;
    case ResultReaction::Reopen:
        ReopenSchedule();
        break;
    case ResultReaction::None:
        break;
    }
    return answer.handled;
}

void CMainFrame::ClearScheduleSelections()
{
    if (m_settings == nullptr)
        return;
    // No change is announced: the closing events make the views reload.
    m_settings->SetBool("ViewFilterActive", false);
    for (const std::string& key : ScheduleSelectionKeys())
        m_settings->Remove(key.c_str());
}

void CMainFrame::OnScheduleOpened()
{
    UpdateTitle();
    UpdateDialogBar();
    UpdateCommandStates();
    if (!m_firstScheduleOpening)
        return;
    m_firstScheduleOpening = false;
    qmt_data::IData* data = m_services.data;
    qmt_toolkit::EmployeeSet selected;
    if (qmt_toolkit::ParseEmployeeSelection(data, m_settings, selected,
                                            "ReportsSelectedEmployeesByPersonnelNumber",
                                            "ReportsSelectedEmployeesByID") > 0)
        qmt_toolkit::SaveNotSelectedEmployees(data, m_settings, {selected.begin(), selected.end()});
    const CCommandLineInfoEx& line = *m_services.commandLine;
    if (!line.m_importConfig.empty()) {
        // An unattended import changes data without anybody looking: it goes
        // only into the schedule that start-up was told to open, never into
        // one picked from the list after that schedule failed to open.
        if (!m_startupScheduleFailed && !m_startupScheduleId.empty() &&
            ScheduleApiId(m_rest) == m_startupScheduleId) {
            RunAutoImport();
        } else {
            m_services.messageLog->Log(
                m_startupScheduleId.empty()
                    ? u"Automatic import not run: no schedule was named to import into."
                    : u"Automatic import not run: the schedule \"" + m_startupScheduleId +
                          u"\" could not be opened.");
            // Without a named schedule, the message names the one that
            // opened instead, which the import was kept out of.
            if (m_startupScheduleId.empty())
                TellAutomaticRunProblem(AutomaticRun::Import, NoNamedScheduleStringId,
                                        {ToQString(OpenScheduleName(m_rest))});
            else
                TellAutomaticRunProblem(AutomaticRun::Import, NoAutoImportStringId,
                                        {ToQString(m_startupScheduleId)});
            // A refused import still ends the run when it was told to.
            if (Flag(m_settings, "ImportAutomaticQuit", false))
                QTimer::singleShot(0, this, [this] { close(); });
        }
    }
    if (!line.m_reportConfig.empty())
        RunAutoReport();
}

void CMainFrame::EndAutomaticRunsWithoutSchedule()
{
    // An unattended job whose schedule could not be opened (no login, the
    // schedule gone, none to choose) must not leave the program waiting
    // for somebody.
    if (!m_firstScheduleOpening)
        return;
    // The runs did not do their work, whether or not the program is told
    // to end: its exit code says so when it ends (unless a schedule opened
    // later by hand runs them after all).
    const CCommandLineInfoEx& line = *m_services.commandLine;
    bool quit = false;
    if (!line.m_importConfig.empty()) {
        NoteAutomaticRun(AutomaticRun::Import, u"Automatic import not run: no schedule is open.", false);
        quit = Flag(m_settings, "ImportAutomaticQuit", false);
    }
    if (!line.m_reportConfig.empty()) {
        NoteAutomaticRun(AutomaticRun::Report,
                         u"Automatic report \"" + Text(m_settings, "ReportName") +
                             u"\" not run: no schedule is open.",
                         false);
        quit = quit || ReportCreation().QuitAfterAutomaticReport();
    }
    if (quit)
        QTimer::singleShot(0, this, [this] { close(); });
}

void CMainFrame::TellAutomaticRunProblem(AutomaticRun run, int stringId, const QStringList& arguments)
{
    // An automatic run may have nobody at the screen: its box never waits
    // for a click (the run goes on and ends on its own), and the text also
    // goes to standard error for the job that started the program.
    m_automaticRunFailed[static_cast<int>(run)] = true;
    CUnattendedRun unattended;
    if (stringId != 0)
        MessageBoxById(stringId, MessageIcon::Error, MessageButtons::Ok, this, arguments);
    else
        MessageBoxText(arguments.value(0), MessageIcon::Error, MessageButtons::Ok, this);
}

void CMainFrame::NoteAutomaticRun(AutomaticRun run, const std::u16string& line, bool done)
{
    m_automaticRunFailed[static_cast<int>(run)] = !done;
    m_services.messageLog->Log(line);
    WriteToStandardError(ToQString(line));
}

bool CMainFrame::AutomaticRunsUnattended()
{
    const CCommandLineInfoEx& line = *m_services.commandLine;
    return !line.m_importConfig.empty() ||
           (!line.m_reportConfig.empty() && !ReportCreation().OutputIsPreview());
}

int CMainFrame::AutomaticRunsExitCode() const
{
    if (m_automaticRunFailed[0] || m_automaticRunFailed[1])
        return ExitCodeAutomaticRunFailed;
    if (m_automaticImportOutcomeUnknown)
        return ExitCodeAutomaticRunOutcomeUnknown;
    return m_automaticReportNotWhole ? ExitCodeAutomaticReportNotWhole : ExitCodeDone;
}

void CMainFrame::RunAutoImport()
{
    // A job whose file was not read whole (missing, refused, lines left
    // out) is not the job its file describes: it is not run, and the
    // program, started for it, ends.
    if (!m_services.importJobProblems.empty()) {
        const std::u16string text = u"Automatic import not run: its file was not read whole.\n" + m_services.importJobProblems;
        m_services.messageLog->Log(text);
        TellAutomaticRunProblem(AutomaticRun::Import, 0, {ToQString(text)});
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    // Nothing of the run waits for a click, the import kind's own messages
    // and error list included; every ending is logged with its reason and
    // written to standard error, so that a scheduled run leaves a trace.
    CUnattendedRun unattended;
    // A job that runs again after an unknown outcome sends the same change
    // again: the service stores it once.
    m_rest->SetRepeatableChanges(true);
    const vm_filters::AutoImportOutcome outcome =
        vm_filters::RunAutoImport(Text(m_settings, "ImportAutoName"), m_services.plugins->GetDataImports());
    m_rest->SetRepeatableChanges(false);
    m_automaticImportOutcomeUnknown = outcome.OutcomeUnknown();
    if (outcome.showError) {
        m_services.messageLog->Log(outcome.logText);
        TellAutomaticRunProblem(AutomaticRun::Import, 0, {ToQString(outcome.logText)});
    } else if (outcome.Succeeded() && m_rest->LastChangeStoredBefore()) {
        NoteAutomaticRun(AutomaticRun::Import,
                         outcome.logText +
                             u" The service had stored the same change before (sent by an earlier "
                             u"run) and did not store it again.",
                         true);
    } else {
        // An unknown outcome is no failure of the run: its exit code of its
        // own tells the job.
        NoteAutomaticRun(AutomaticRun::Import, outcome.logText,
                         outcome.Succeeded() || outcome.OutcomeUnknown());
    }
    if (outcome.HandsOnRequestResult())
        OnRequestResult(outcome.requestResult);
    if (Flag(m_settings, "ImportAutomaticQuit", false))
        QTimer::singleShot(0, this, [this] { close(); });
}
