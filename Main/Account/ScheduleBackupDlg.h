#pragma once
// CScheduleBackupDlg: backs up the open schedule to a file chosen by the
// user: an optional note, the save-file chooser (starting in the folder of
// the last backup), the schedule's collaborators read from the service, and
// the backup writer under a progress window. DoModal answers IDOK after the
// file was written, IDCANCEL, or 1001 to 1003 when reading the collaborators
// lost the login, the schedule or asks to reopen it. A backup written
// without the collaborators (the service could not list them) is reported
// as such, never as a plain success.

#include <Dialog.h>
#include <functional>
#include <string>

namespace qmt_data {
class IData;
}
namespace qmt_rest {
class CRestAPI;
}
namespace qmt_settings {
class ISettings;
}

class CScheduleBackupDlg : public CDialog
{
    Q_OBJECT
public:
    // The versions written into the backup: the program's and the loaded
    // data module's.
    struct Versions
    {
        std::u16string program;
        std::u16string dataModule;
    };

    CScheduleBackupDlg(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings, qmt_data::IData* data,
                       Versions versions, QWidget* parent = nullptr);

    std::u16string m_note;

    // Asks for the file, starting in the folder; empty when cancelled. By
    // default the save-file chooser; tests replace it.
    std::function<std::u16string(const std::u16string& folder)> chooseFile;

    // Writes the backup to the path; true when it was written.
    bool RunBackup(const std::u16string& path);

protected:
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    std::u16string ChooseFileInteractively(const std::u16string& folder);

    qmt_rest::CRestAPI* m_rest;
    qmt_settings::ISettings* m_settings;
    qmt_data::IData* m_data;
    Versions m_versions;
};

// The save-settings callback of the dialog's key ("LastBackupDirectory").
void MarkBackupSettingsToSave(qmt_settings::ISettings* settings);

namespace qmt_account {

// The folder of a path: the path without its file name, ending with the
// separator; empty for a bare file name.
std::u16string FolderOfPath(std::u16string_view path);
// A chosen file name without an extension gets ".bak".
std::u16string WithBackupExtension(std::u16string path);
// "BackupItemCountPerDataFile": values below 1 count as 1.
int BackupItemsPerDataFile(int setting);

} // namespace qmt_account
