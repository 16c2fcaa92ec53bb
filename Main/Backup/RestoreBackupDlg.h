#pragma once
// CRestoreBackupDlg: picks a backup file (file chooser or drop), shows what
// it holds (date, time and note of the backup), optionally a date before
// which data is skipped, asks for confirmation and restores the backup into
// the open schedule through the REST client's restore (format detection,
// progress window with cancel, the readers and the driver). The service
// stages the restore: nothing reaches the schedule before the last step, so
// a cancel or a failure leaves it as it was.
//
// DoModal ends with IDOK after a successful restore (the host then reopens
// the schedule), IDCANCEL, or 1001, 1002, 1003 when the restore's last
// request lost the login, the schedule, or asks to reopen it.

#include <ResizeDialog.h>
#include <cstdint>
#include <functional>
#include <string>

namespace qmt_settings {
class ISettings;
}
namespace qmt_rest {
class CRestAPI;
}

class CRestoreBackupDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 154;
    enum ControlId : int
    {
        kCalendarButton = 1014,
        kBrowseButton = 1074,
        kDateText = 1205,
        kTimeText = 1206,
        kPathText = 1208,
        kNoteText = 1209,
        kSkipDataCheck = 1415,
        kMinimumDateEdit = 1416,
        kMinimumDateLabel = 1418,
    };

    CRestoreBackupDlg(qmt_settings::ISettings* settings, qmt_rest::CRestAPI* rest, QWidget* parent = nullptr);
    ~CRestoreBackupDlg() override;

    // Reads the file's description and shows it; false (after a message)
    // when it is no backup that can be restored, leaving what was shown.
    bool LoadBackupFile(const std::u16string& path);
    void OnBrowse();
    void OnSkipDataClicked();
    void OnPickDate();
    void OnDropFiles(const QStringList& paths);

    // Shows the error of a failed restore: by default a task dialog with the
    // error icon over the active window, the message's %1 the path and %2
    // the reason (for the messages that name one), both as plain text. Tests
    // replace it.
    std::function<void(int stringId, const QString& path, const QString& reason)> showRestoreError;

    std::int32_t BackupType() const { return m_backupType; }
    const std::u16string& BackupPath() const { return m_path; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;
    void done(int result) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetMinimumDateControl(std::int32_t day);
    std::int32_t MinimumDateControl() const;
    void EnableOk(bool enable);

    qmt_settings::ISettings* m_settings;
    qmt_rest::CRestAPI* m_rest;
    std::int32_t m_backupType = 0;
    std::u16string m_path;
    std::u16string m_dateText;
    std::u16string m_timeText;
    std::u16string m_note;
    bool m_skipData = false;
    std::int32_t m_minimumDate = 1;
    std::u16string m_dateFormat;
    std::u16string m_timeFormat;
    bool m_sizeStored = false;
};
