/*
 * Runs a schedule backup from the OK button to the final message. OnOK takes over the note,
 * settles the target path, remembers its folder and hands the path to RunBackup, which reads the
 * collaborators, fills the writer's parameters and writes under a progress window. The dialog
 * closes with IDOK only after a written backup; a failed one leaves it open for another try. The
 * path helpers work on text alone and never touch the file system.
 */
#include "ScheduleBackupDlg.h"

#include <BackupWriter.h>
#include <DialogHelpers.h>
#include <ProgressWnd.h>
#include <ProposedFolder.h>
#include <PlatformServices.h>
#include <QLabel>
#include <QtText.h>
#include <RequestWait.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <algorithm>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

using namespace qmt_platform;

namespace {

constexpr int ScheduleBackupTemplateId = 1402;
constexpr int BackupFilterStringId = 6401;
constexpr int BackupChooserTitleStringId = 6402;
constexpr int BackupProgressTextStringId = 6405;
constexpr int BackupProgressLineStringId = 6406;
constexpr int BackupWrittenStringId = 6408;
constexpr int BackupWithoutCollaboratorsStringId = 6409;
constexpr int BackupFailedStringId = 6410;
constexpr int kDefaultItemsPerDataFile = 25000;

void OnBackupProgress(int percentage, void* context)
{
    // The context is the progress window that RunBackup passes to the writer along with this
    // callback.
    auto* window = static_cast<CProgressWnd*>(context);
    if (window == nullptr)
        return;
    if (window->IsCreated() && !window->isVisible())
        window->show();
    window->SetPos(percentage);
    window->UpdateText();
    // The writer runs inside RunBackup's call, so pending messages are handled here to let the
    // window repaint between steps.
    window->PeekAndPump();
}

} // namespace

namespace qmt_account {

std::u16string FolderOfPath(std::u16string_view path)
{
    // Only the forward slash counts as a separator: "/home/a/x.bak" gives "/home/a/".
    const std::size_t slash = path.find_last_of(u'/');
    return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash + 1));
}

std::u16string WithBackupExtension(std::u16string path)
{
    // The dot counts only inside the file name and not as its first character. In "/a.b/plan" the
    // name starts at 5 and the dot is at 2, so ".bak" is added; "/a/.plan" becomes "/a/.plan.bak";
    // "plan.txt" stays. A path that is empty or ends in a slash has no name and is returned
    // unchanged.
    const std::size_t slash = path.find_last_of(u'/');
    const std::size_t name = slash == std::u16string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of(u'.');
    if (name < path.size() && (dot == std::u16string::npos || dot <= name))
        path += u".bak";
    return path;
}

int BackupItemsPerDataFile(int setting)
{
    return std::max(setting, 1);
}

} // namespace qmt_account

CScheduleBackupDlg::CScheduleBackupDlg(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings,
                                       qmt_data::IData* data, Versions versions, QWidget* parent)
    : CDialog(ScheduleBackupTemplateId, parent), m_rest(rest), m_settings(settings), m_data(data),
      m_versions(std::move(versions))
{
}

void CScheduleBackupDlg::DoDataExchange(CDataExchange& dx)
{
    // The note reaches m_note through the UpdateData call in OnOK, which therefore has to come
    // before RunBackup reads it.
    DDX_Text(dx, 1204, m_note);
}

std::u16string CScheduleBackupDlg::ChooseFileInteractively(const std::u16string& folder)
{
    // The dialog adds the extension to a bare name before it asks whether to
    // replace a file, so the question is about the file that is written.
    qmt_platform::FileChooserRequest request;
    request.parent = this;
    request.title = LoadResString(BackupChooserTitleStringId);
    request.folder = ToQString(folder);
    request.filter = LoadResString(BackupFilterStringId);
    request.save = true;
    request.defaultSuffix = QStringLiteral("bak");
    const QString path = qmt_platform::ChooseFile(request);
    return path.isEmpty() ? std::u16string() : qmt_account::WithBackupExtension(FromQString(path));
}

void CScheduleBackupDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // The remembered folder while it exists, else the documents folder: a
    // folder that is gone would be taken for a file name.
    const std::u16string remembered =
        m_settings != nullptr ? m_settings->GetSetting("LastBackupDirectory", true)->GetString(u"") : u"";
    const std::u16string folder = FromQString(qmt_platform::ProposedFolder(ToQString(remembered)));
    // A path from the replaceable function is used as it is; only the interactive way adds the
    // extension.
    const std::u16string path = chooseFile ? chooseFile(folder) : ChooseFileInteractively(folder);
    if (path.empty())
        return;
    // The folder is stored before the backup runs, so it is remembered even when the writing
    // fails.
    if (m_settings != nullptr)
        m_settings->SetString("LastBackupDirectory", qmt_account::FolderOfPath(path).c_str());
    if (RunBackup(path))
        EndDialog(IDOK);
}

bool CScheduleBackupDlg::RunBackup(const std::u16string& path)
{
    qmt_rest_api::IApiSchedule* schedule = m_rest ? m_rest->GetOpenSchedule() : nullptr;
    // An open schedule also proves that m_rest is not null, so the code below uses m_rest without
    // another check.
    if (schedule == nullptr || m_data == nullptr) {
        MessageBox(BackupFailedStringId, MessageIcon::Error, MessageButtons::Ok, {ToQString(path)});
        return false;
    }
    qmt_rest::CollaboratorList collaborators;
    int result;
    {
        // The inner scope ends the wait cursor before a message box can appear.
        qmt_rest::CWaitCursor wait;
        result = m_rest->GetCollaborators(schedule->GetApiId(), collaborators, false, -1);
    }
    // True means that the result has already ended the dialog, so nothing more is done or reported
    // here. Other failures go on to a backup without collaborators.
    if (qmt_controls::EndDialogOnRequestResult(*this, result, false))
        return false;
    const bool withoutCollaborators = result != 0;

    qmt_backup_io::ScheduleBackupParameters parameters;
    parameters.data = m_data;
    parameters.path = path;
    parameters.itemsPerDataFile = qmt_account::BackupItemsPerDataFile(
        m_settings ? m_settings->GetSetting("BackupItemCountPerDataFile", true)->GetInt(kDefaultItemsPerDataFile)
                   : kDefaultItemsPerDataFile);
    parameters.app = u"vm";
    parameters.creator = m_settings ? m_settings->GetSetting("AppName", true)->GetString(u"") : u"";
    parameters.creatorVersion = m_versions.program;
    parameters.dataModuleVersion = m_versions.dataModule;
    parameters.schedule = schedule;
    if (!withoutCollaborators)
        parameters.collaborators = collaborators.items;
    parameters.backupNote = m_note;

    bool written;
    {
        // The scope removes the progress window before any message box opens, whether or not the
        // writing succeeded.
        CProgressWnd progress(LoadResString(BackupProgressTextStringId), QString());
        progress.Create(this);
        if (QLabel* line = progress.TextControl())
            line->setText(FormatResString(BackupProgressLineStringId, {ToQString(path)}));
        progress.SetPos(0);
        progress.Show();
        written = qmt_backup_io::WriteScheduleBackup(parameters, &OnBackupProgress, &progress);
        progress.DestroyWindow();
    }
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setFocus();
    if (!written) {
        // The parameters are not const because the writer leaves the reason of a failure in
        // errorText. It goes to the log, while the user sees only the path.
        m_rest->Log(u"Backup not written to " + path + u": " + parameters.errorText);
        MessageBox(BackupFailedStringId, MessageIcon::Error, MessageButtons::Ok, {ToQString(path)});
        return false;
    }
    // This warning ignores the setting below, which can silence only the message of a complete
    // backup.
    if (withoutCollaborators)
        MessageBox(BackupWithoutCollaboratorsStringId, MessageIcon::Warning, MessageButtons::Ok, {ToQString(path)});
    else if (m_settings == nullptr || m_settings->GetSetting("ScheduleBackupDlgShowSuccess", true)->GetBool(true))
        MessageBox(BackupWrittenStringId, MessageIcon::Information, MessageButtons::Ok, {ToQString(path)});
    return true;
}

void MarkBackupSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings != nullptr)
        settings->MarkKeyToSave("LastBackupDirectory");
}
